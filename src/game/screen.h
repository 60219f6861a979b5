// Where the game is between its screens: which screen is up, and each
// screen's progress (fades, timers, the title's joining, the ending scenes'
// positions). One trivially copyable value beside the game state, so that a
// copy of the two is the whole game: the frame loop steps it, drawing reads
// it. Like the game state, every field is listed once in VZ_SCREEN_FIELDS.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

// The screens the frame loop steps, one at a time.
enum ScreenCode {
  SCREEN_HALT = 0,      // nothing to step (before start-up; after a screen run on its own)
  SCREEN_STARTUP,       // the questions, the display, the loading
  SCREEN_SPLASH,        // the maker's logo
  SCREEN_CARD,          // a text card: the save notice or a credits page
  SCREEN_BLACK,         // the black second that closes a card or a screen
  SCREEN_TITLE,         // the title with joining
  SCREEN_LEVEL,         // a level being played
  SCREEN_PAUSE,         // the level paused
  SCREEN_LEVEL_END,     // the level's fade-out
  SCREEN_TINT,          // the emerald award and the game-over sign
  SCREEN_ENDING_SCENE,  // one of the ending scenes
  SCREEN_RUN_CHOICE,    // time attack: the level and the number of players
  SCREEN_RUN,           // time attack: the level played against the clock
  SCREEN_RUN_RESULT,    // time attack: the time, the best, what next
  SCREEN_SPLITS,        // a game's end: its split times by zone
  SCREEN_OPTIONS,       // the options, over the title or the pause
};

// The options screen's rows, top to bottom.
enum OptionsRow {
  OPT_MUSIC = 0,
  OPT_EFFECTS,
  OPT_KEY_LEFT,  // the six keys of both sets: left right up down jump jump
  OPT_KEY_LAST = OPT_KEY_LEFT + 5,
  OPT_FULL_SCREEN,
  OPT_SCALING,
  OPT_CALM_FLASHING,
  OPT_COLOURS,
  OPT_OWNER_MARKS,
  OPT_GAME_SPEED,
  OPT_NO_DAMAGE,
  OPT_LIVES,
  OPT_DONE,
  OPT_ROWS,
};

// The options screen's last word, under the rows.
enum OptionsNote {
  NOTE_NONE = 0,
  NOTE_PRESS_KEY,   // binding: waiting for the key
  NOTE_BOUND,       // the key was taken
  NOTE_RESERVED,    // the key is one of the game's own
  NOTE_TAKEN,       // the key is already bound (noteRow / noteSet say where)
  NOTE_UNCHANGED,   // Escape while binding
  NOTE_NEXT_GAME,   // an assist changed in the pause: it counts from the next game
  NOTE_NEXT_START,  // the full-screen choice counts from the next start
};

// What a text card shows.
constexpr int CARD_SAVE_NOTICE = -1;  // else the credits page 0-6

// The start-up's steps, in order.
enum StartupStage {
  STARTUP_BEGIN = 0,
  STARTUP_ASK_HIGH_RES,
  STARTUP_ASK_FULL_SCREEN,
  STARTUP_ASK_DEPTH,
  STARTUP_OPEN,
  STARTUP_SECOND_BLANK,
  STARTUP_LOAD,
};

// What follows a screen's end (the flow's next step).
enum FlowStep {
  FLOW_NONE = 0,
  FLOW_AFTER_STARTUP_SPLASH,  // the sounds, then the notice or the title
  FLOW_AFTER_NOTICE,          // the saved game is taken up
  FLOW_GAME_LOOP,             // the top of the game loop: the title, or straight into a game
  FLOW_START_GAME,            // a new game (or the saved one) from its first level
  FLOW_NEXT_LEVEL,            // the level after the one just won
  FLOW_QUIT,                  // the game ends (Escape on the title with nobody joined)
  FLOW_ENDING,                // the next credits page or ending scene
  FLOW_LEVEL_END_TAIL,        // the last of a level's end: the save, then the next level or the loop
  FLOW_RUN_CHOICE,            // time attack's level choice
  FLOW_RUN_START,             // a time-attack run from its first frame
  FLOW_AFTER_SPLITS,          // the rest of a game's end after its splits table
};

// The splits table's rows: the six zones, the final level, the whole game.
constexpr int SPLIT_ROWS = 8;

// How a time-attack run stands.
enum RunOutcome { RUN_PLAYING = 0, RUN_DONE, RUN_OUT, RUN_QUIT };
constexpr int RUN_NO_TIME = -1;  // no best yet

// The emeralds the ending scenes swing below the ship.
constexpr int SCENE_EMERALDS = 6;

// S(name, type): one scalar; A(name, count): a table of 32-bit integers.
#define VZ_SCREEN_FIELDS(S, A)                                                                    \
  S(screen, int32_t)            /* ScreenCode */                                                  \
  S(screenFrame, int32_t)       /* frames the screen has shown */                                 \
  S(screenPart, int32_t)        /* a screen's own stage (start-up, the tint fades, the black) */  \
  S(screenNext, int32_t)        /* FlowStep: what follows the screen */                            \
  S(screenAlone, int32_t)       /* 1: a screen run on its own halts where the game goes on */    \
  S(fadeAlpha, float)           /* the black overlay of cards, the splash, title and scenes */    \
  S(fadePhase, int32_t)         /* 0 fading in and shown, 1 fading out, 2 done */                 \
  S(cardPage, int32_t)          /* CARD_SAVE_NOTICE or a credits page */                          \
  S(blackViewport, int32_t)     /* 1: the black second first sets the whole display's viewport */ \
  S(blackStopsMusic, int32_t)   /* 1: it stops the music first (the title's end) */               \
  S(tintValue, int32_t)         /* the tinted fades: the tint, its step, where it stops */        \
  S(tintStep, int32_t)                                                                            \
  S(tintUntil, int32_t)                                                                           \
  S(tintDraws, int32_t)         /* 0 the emerald row, 1 the game-over sign */                    \
  S(fadeEnd, int32_t)           /* the level-end fade's last brightness */                        \
  S(emeraldDue, int32_t)        /* the emerald earned by the boss level just won */               \
  S(endingStep, int32_t)        /* the ending's pages and scenes shown so far */                 \
  S(startupStage, int32_t)      /* StartupStage */                                                \
  S(askHighRes, int32_t)        /* the start-up answers: 1 yes, 0 no */                           \
  S(askFullScreen, int32_t)                                                                       \
  S(askDepth, int32_t)                                                                            \
  S(directLevel, int32_t)       /* --level L --players K: the first game's level and players */  \
  S(directPlayers, int32_t)                                                                       \
  A(padSeen, 4)                 /* each player's pad was there at the last look */               \
  S(controlsCard, int32_t)      /* the controls card is up (title, pause) */                      \
  S(titleJoined, int32_t)                                                                         \
  S(titleStart, int32_t)        /* player one pressed jump again: a game starts */               \
  S(titleBlink, int32_t)                                                                          \
  S(titleJoyCount, int32_t)                                                                       \
  S(sceneNumber, int32_t)                                                                         \
  S(sceneShipX, int32_t)                                                                          \
  S(sceneShipY, int32_t)                                                                          \
  S(sceneShipTargetX, int32_t)                                                                    \
  S(sceneShipTargetY, int32_t)                                                                    \
  S(sceneHeroX, int32_t)                                                                          \
  S(sceneHeroY, int32_t)                                                                          \
  S(sceneHeroTargetX, int32_t)                                                                    \
  S(sceneLength, int32_t)                                                                         \
  S(sceneTimer, int32_t)                                                                          \
  S(sceneGround, int32_t)                                                                         \
  S(sceneTick, int32_t)                                                                           \
  S(sceneRunFrame, int32_t)                                                                       \
  S(sceneWalkFrame, int32_t)                                                                      \
  A(sceneSwing, SCENE_EMERALDS)                                                                   \
  A(sceneSide, SCENE_EMERALDS)                                                                    \
  S(runLevel, int32_t)          /* time attack: the level chosen, 1-61 */                         \
  S(runPlayers, int32_t)        /* and the number of players, 1-4 */                              \
  S(runLevels, int32_t)         /* the highest level that may be chosen */                        \
  S(runFrame, int32_t)          /* frames of the run played so far */                             \
  S(runOutcome, int32_t)        /* RunOutcome */                                                  \
  S(runPaused, int32_t)                                                                           \
  S(runBest, int32_t)           /* the best time in frames before this run, or RUN_NO_TIME */    \
  S(runNewBest, int32_t)        /* 1: this run is the new best */                                 \
  S(runSaved, int32_t)          /* 1: the new best and its recording were written */             \
  S(ghostShown, int32_t)        /* 1: the best run's players are drawn */                         \
  A(ghostX, 4)                                                                                    \
  A(ghostY, 4)                                                                                    \
  A(ghostFrame, 4)              /* the picture's frame, -1 when that player is not drawn */      \
  S(inputShown, int32_t)        /* 1: the input display is drawn over play */                     \
  S(splitShown, int32_t)        /* 1: this game shows its split times */                          \
  S(splitLevelFrames, int32_t)  /* frames of the level being played */                           \
  S(splitGameFrames, int32_t)   /* frames of the game's levels so far */                          \
  A(splitFrames, 61)            /* each level's frames in this game, 0 not played */             \
  S(splitLast, int32_t)         /* the last level finished, 0 none */                             \
  S(splitLastBest, int32_t)     /* its best before, or RUN_NO_TIME */                             \
  S(splitShowFor, int32_t)      /* frames the last split stays up */                              \
  A(splitRow, SPLIT_ROWS)       /* the table: this game's frames by row, 0 not all played */     \
  A(splitRowBest, SPLIT_ROWS)   /* the best before, or RUN_NO_TIME */                             \
  S(optionsFrom, int32_t)       /* SCREEN_TITLE or SCREEN_PAUSE: what the options return to */    \
  S(optionsRow, int32_t)        /* OptionsRow chosen */                                           \
  S(optionsSet, int32_t)        /* on a key row: 0 set A, 1 set B */                              \
  S(optionsBinding, int32_t)    /* 1: the next key pressed is bound */                           \
  S(optionsPadDir, int32_t)     /* the pads' direction last frame (a push moves once) */         \
  S(optionsNote, int32_t)       /* OptionsNote */                                                 \
  S(optionsNoteKey, int32_t)    /* the key the note names */                                      \
  S(optionsNoteRow, int32_t)    /* where a key already bound is */                               \
  S(optionsNoteSet, int32_t)

struct ScreenState {
#define VZ_SCREEN_SCALAR(name, type) type name;
#define VZ_SCREEN_ARRAY(name, count) int32_t name[count];
  VZ_SCREEN_FIELDS(VZ_SCREEN_SCALAR, VZ_SCREEN_ARRAY)
#undef VZ_SCREEN_SCALAR
#undef VZ_SCREEN_ARRAY
};
static_assert(std::is_trivially_copyable_v<ScreenState>);

// The one live screen state; drawing code sees it read-only, as it sees gs.
extern ScreenState ss;
#ifdef VZ_STATE_READ_ONLY
#define ss (static_cast<const ScreenState&>(ss))
#endif

void InitScreenState();
// Every field as `"name":value` pairs, each after a comma, for a state dump.
void WriteScreenJson(std::FILE* out, const ScreenState& state);
// FNV-1a over every field, for comparing whole games (with HashState).
uint64_t HashScreen(const ScreenState& state);
