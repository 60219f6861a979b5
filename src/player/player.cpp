/*
 * Does nothing for any player call and reports no terrain at any point.
 */
#include "player/player.h"

void NewGamePlayers() {}
void LevelStartPlayers() {}
void ReadPlayerInput(int) {}
void UpdatePlayer(int) {}
void MovePlayer(int) {}
void CollidePlayerTerrain(int) {}
bool ProbeTerrain(int, int) { return false; }
void HurtPlayer(int, int) {}
