// The player's settings: the music and effects volumes and the keys of the
// two keyboard sets. The defaults are the game as it always played; the
// shell loads the settings file and the command line over them at start-up.
#pragma once

struct KeySet {
  int left, right, up, down;
  int jump, jump2;  // either one jumps (and joins on the title screen)
};

// The start-up's full-screen question: asked, or answered by the settings.
enum FullScreenChoice { FULL_SCREEN_ASK = 0, FULL_SCREEN_ON, FULL_SCREEN_OFF };

struct Settings {
  int musicVolume;    // percent, 0-100
  int effectsVolume;  // percent, 0-100
  KeySet keys[2];     // keyboard set A, keyboard set B
  int ghosts;         // 1: time attack shows the best run's players
  int inputDisplay;   // 1: each player's held directions and jump are shown
  int splitTimer;     // 1: a game shows each level's time and the game's, and its splits at the end
  int fullScreen;     // FullScreenChoice
  int sharpScaling;   // 1: whole pixels only, the rest letterboxed
  int calmFlashing;   // 1: nothing flickers (the invulnerable player is drawn see-through)
  int colourPreset;   // ColourPreset (game/palette.h)
  int ownerMarks;     // OwnerMarks
  // The assists, taken up by each new game: the pace in percent of the full
  // 75 frames a second (every frame the same, only shown later), no damage,
  // and the lives every player starts with.
  int gameSpeed;      // GAME_SPEED_MIN-100, in steps of GAME_SPEED_STEP
  int noDamage;       // 0 or 1
  int startLives;     // START_LIVES-MAX_START_LIVES
};

constexpr int GAME_SPEED_MIN = 50;
constexpr int GAME_SPEED_STEP = 10;
constexpr int START_LIVES = 3;
constexpr int MAX_START_LIVES = 9;

Settings DefaultSettings();
extern Settings gSettings;

constexpr const char* kSettingsFile = "settings.txt";
constexpr int VOLUME_STEP = 10;

// One line of the settings file into s. Blank lines and comments change
// nothing. False, with the reason in `error`, when the line is not
// understood; s is then unchanged.
bool ParseSettingLine(const char* line, Settings& s, char* error, int errorSize);
// Keys the game reads itself (Escape, P, F1, F2, F5-F8): never a player's.
bool ReservedKey(int key);
// The whole file as text: comments explaining it, then every setting.
// Returns the length written (the text is cut to fit `size`).
int FormatSettings(const Settings& s, char* out, int size);

// At start-up: the settings file (windowed runs, or --settings FILE), then
// the settings given as flags; sets the sound groups' volumes. A missing
// file is written with the defaults; a damaged one is ignored with one
// warning and written anew. A bad flag ends the run with status 2.
void LoadSettings();
// Writes gSettings to the settings file in use (through a temporary file
// and a rename); does nothing when there is none. False when it failed.
bool SaveSettings();
// The sound groups follow gSettings' volumes.
void ApplyVolumes();
// The display follows gSettings' scaling.
void ApplyDisplaySettings();
// F5 / F6 turn the music down / up, F7 / F8 the effects, by VOLUME_STEP;
// a change is applied at once and saved. Called once a frame by the screens
// that wait for the players.
void HandleVolumeKeys();
