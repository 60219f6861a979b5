// Players: record, input, movement, motion, terrain collision, damage.
#pragma once

#include "game/codes.h"
#include "game/state.h"
#include "game/frame_input.h"

constexpr int PACE_STOP = 20;
constexpr int PACE_TOP = 5;

// Joining on the title screen (join.cpp): a device takes the given slot
// when the slot is free and the device has not joined yet.
bool JoinPlayer(int slot, int device);
void DismissPlayers();  // every slot free again

// Where player p starts a level (the top-left corner of its frame).
int PlayerStartX(int p);
int PlayerStartY(int level);

void NewGamePlayers();           // new-game values for all four (playerControl kept)
// Once the first level of a game is known (a direct start or a save may put
// it past level 1): everyone stands where that level starts, even those not
// in play yet.
void PlaceNewGamePlayers();
void LevelStartPlayers();        // steps 1-3 of the level start
// Player p's computer has left an online game: he leaves play as one out of
// lives does, his rings gone, steered by nothing.
void TakeOutOfPlay(int p);
// One player's part of the frame's update step, in the frame loop's order:
// input, movement state, motion, terrain.
void StepPlayer(int p);
void ReadPlayerInput(int p);
// Player p's device as this frame's input (0 for a player with none).
PlayerInput SamplePlayerInput(int p);
// A device (a joystick port, CONTROL_KEYS_A or CONTROL_KEYS_B) as an input.
PlayerInput SampleControlInput(int control);
// From now on ReadPlayerInput takes player p's input from inputs[p] instead
// of the devices; nullptr goes back to the devices. The array must outlive
// the steps that read it.
void GivePlayerInputs(const PlayerInput* inputs);
// What each player's controls read: a direction code and the jump.
struct PlayerControls {
  int32_t dir[PLAYERS];
  int32_t jump[PLAYERS];
};
// Controls read in place of the devices while a recorded run is played
// back (null: the devices again), and what the devices gave each player at
// its last read, for the recorder and the input display.
void SetControlsFeed(const PlayerControls* feed);
const PlayerControls& ControlsRead();
void UpdatePlayer(int p);
void MovePlayer(int p);
void CollidePlayerTerrain(int p);
bool ProbeTerrain(int px, int py);
void HurtPlayer(int p, int hazardCentreX);
