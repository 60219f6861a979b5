// An online game: --host [PORT] opens a session, --join HOST[:PORT] joins
// one. For now the host names the level (--level) and how many computers
// it waits for (--computers); each computer brings its own --players, and
// player numbers are given out in join order.
#pragma once

// A loop for RunGameWith. Every failure a player can meet (no host there,
// a refused join, a connection lost) ends the run with a message and
// status 2; computers that disagree about the game end it with status 3.
void RunOnlineSession(int firstLevel, int players);
