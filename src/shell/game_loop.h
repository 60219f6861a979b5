#pragma once

// The game loop. firstLevel > 0 starts the first game there with `players`
// joined (keyboard A, keyboard B, joystick 0, joystick 1) instead of
// showing the title screen.
[[noreturn]] void RunGameLoop(int firstLevel, int players);
