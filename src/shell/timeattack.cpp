// Time attack: a level chosen from those reached, played alone against a
// clock that counts frames, from the seed every run of that level and
// number of players shares. The best run is kept with its recording and is
// raced as a ghost. T on the title screen leads here; Escape leaves a run,
// R starts it again at once.
#include <algorithm>
#include <cstdio>

#include "audio/audio.h"
#include "game/assets.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "level/level.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "shell/runs.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {

constexpr int RESTART_KEY = 'R';
constexpr float FADE_STEP = 0.04f;

RunRecord gLive;         // the run being played
RunRecord gBestRun;      // the best run's recording, for its ghost
RunPlayback gGhost;

bool EitherKeyHit(int KeySet::*key) {
  return KeyHit(gSettings.keys[0].*key) > 0 || KeyHit(gSettings.keys[1].*key) > 0;
}
bool JumpHit() { return EitherKeyHit(&KeySet::jump) || EitherKeyHit(&KeySet::jump2) || JoyHit(0, 0) > 0; }

void ShowGhost() {
  ss.ghostShown = 0;
  if (!gSettings.ghosts || ss.runBest == RUN_NO_TIME) return;
  char path[32], why[240];
  BestRunPath(ss.runLevel, ss.runPlayers, path, sizeof path);
  if (!ReadRunFile(path, gBestRun, why, sizeof why) || gBestRun.level != ss.runLevel ||
      gBestRun.players != ss.runPlayers) {
    std::fprintf(stderr, "varko-zeel: %s: %s; no ghost\n", path, why);
    return;
  }
  PlaybackStart(gGhost, gBestRun);
  ss.ghostShown = 1;
  for (int& f : ss.ghostFrame) f = -1;
}

void StepGhost() {
  if (!ss.ghostShown) return;
  if (!PlaybackStep(gGhost)) {
    ss.ghostShown = 0;  // the best run is over
    return;
  }
  for (int p = 0; p < PLAYERS; ++p) {
    const GameState& g = gGhost.state;
    const bool in = p < gBestRun.players && g.playerState[p] >= 0;
    ss.ghostX[p] = in ? g.playerX[p] : 0;
    ss.ghostY[p] = in ? g.playerY[p] : 0;
    ss.ghostFrame[p] = in ? g.playerFrame[p] + g.playerFacing[p] : -1;
  }
}

// The run's recording ended and kept as the last run (and as the best).
void EndRecording(int outcome) {
  RecordEnd(gLive, ss.runFrame, outcome);
  if (ss.runFrame > 0) SaveLastRun(gLive);
}

void FinishRun(int outcome) {
  ss.runOutcome = outcome;
  ss.runNewBest = 0;
  ss.runSaved = 0;
  ss.ghostShown = 0;
  EndRecording(outcome);
  if (outcome == RUN_DONE && !gLive.full && (ss.runBest == RUN_NO_TIME || ss.runFrame < ss.runBest)) {
    ss.runNewBest = 1;
    ss.runSaved = SaveBest(gLive) ? 1 : 0;
  }
  StopMusic();
  // Presses made during the run do not count on the results.
  JumpHit();
  KeyHit(RESTART_KEY);
  KeyHit(VK_ESCAPE);
  KeyHit(VK_RETURN);
  BeginScreen(SCREEN_RUN_RESULT);
  BeginFade(0.0f);
}

}  // namespace

void BeginRunChoice() {
  BeginScreen(SCREEN_RUN_CHOICE);
  // Every level once the game has been finished, else those reached.
  ss.runLevels = FileType(kMarkerPath) == 1 ? LEVEL_COUNT : std::clamp(LevelsReached(), 1, LEVEL_COUNT);
  ss.runLevel = std::clamp(ss.runLevel, 1, ss.runLevels);
  ss.runPlayers = std::clamp(ss.runPlayers, 1, PLAYERS);
  ss.runBest = BestTime(ss.runLevel, ss.runPlayers);
  ss.screenNext = FLOW_RUN_START;
  ss.ghostShown = 0;
  // Time attack keeps no saved game: a close leaves the files as they are.
  SetCloseDeferred(false);
  SetCloseAction(nullptr);
  SetCloseSave(nullptr);
  DismissPlayers();
  PlayTitleMusic();
  BeginFade();
}

FrameEnd RunChoiceFrame() {
  if (ss.fadePhase == 2) {
    BeginBlack(ss.screenNext, false, true);
    return FRAME_NEXT;
  }
  if (ss.fadePhase == 0 && ss.fadeAlpha <= 0.0f) {
    int level = ss.runLevel, players = ss.runPlayers;
    if (EitherKeyHit(&KeySet::left)) level = level > 1 ? level - 1 : ss.runLevels;
    if (EitherKeyHit(&KeySet::right)) level = level < ss.runLevels ? level + 1 : 1;
    if (EitherKeyHit(&KeySet::up)) players = std::min(players + 1, PLAYERS);
    if (EitherKeyHit(&KeySet::down)) players = std::max(players - 1, 1);
    if (level != ss.runLevel || players != ss.runPlayers) {
      ss.runLevel = level;
      ss.runPlayers = players;
      ss.runBest = BestTime(level, players);
      PlaySound(sfx[SFX_RING]);
    }
    if (KeyHit(VK_ESCAPE) > 0) {
      ss.screenNext = FLOW_GAME_LOOP;
      ss.fadePhase = 1;
    } else if (JumpHit() || KeyHit(VK_RETURN) > 0) {
      ss.screenNext = FLOW_RUN_START;
      ss.fadePhase = 1;
      PlayEffect(SFX_START, 0);
    }
  }
  UpdateMusic();
  StepFade(FADE_STEP, [](float) { return false; });
  if (ss.fadeAlpha < 0.0f && ss.fadePhase == 0) ss.fadeAlpha = 0.0f;
  DrawRunChoiceScreen();
  ss.screenFrame += 1;
  return FRAME_SHOWN;
}

void BeginRun() {
  StopMusic();
  // Headless, the third and fourth players steer virtual pads.
  if (GetRunOptions().headless) SetVirtualJoystickCount(std::max(GetRunOptions().joysticks, ss.runPlayers - 2));
  SetUpRun(ss.runLevel, ss.runPlayers, gs.screenWidth);
  RecordStart(gLive, ss.runLevel, ss.runPlayers, gs.screenWidth);
  ss.runFrame = 0;
  ss.runOutcome = RUN_PLAYING;
  ss.runPaused = 0;
  ss.runNewBest = 0;
  ss.runSaved = 0;
  ss.controlsCard = 0;
  ss.runBest = BestTime(ss.runLevel, ss.runPlayers);
  ss.inputShown = gSettings.inputDisplay ? 1 : 0;
  ss.splitShown = 0;  // a run has its own clock
  ShowGhost();
  SetCloseDeferred(false);
  SetCloseAction(nullptr);
  SetCloseSave(nullptr);
  FocusLosses();  // what happened before the run does not pause it
  BeginScreen(SCREEN_RUN);
}

FrameEnd RunFrame() {
  if (ss.runPaused) {
    if (KeyHit(VK_F1) > 0) ss.controlsCard = !ss.controlsCard;
    const bool goOn = KeyHit('P') == 1 || KeyHit(VK_ESCAPE) == 1;
    // The paused picture draws random numbers (a flicker, the boss's face);
    // they are not the run's, so the run plays on as if never paused.
    static GameState kept;
    kept = LiveState();
    DrawRunPauseScreen();
    SwapLiveState(kept);
    if (goOn) {
      ss.runPaused = 0;
      ss.controlsCard = 0;
      SetChannelVolume(gs.musicChannel, 0.8f);
      SetChannelVolume(gs.musicLoopChannel, 0.8f);
    }
    return FRAME_SHOWN;
  }
  if (KeyHit(VK_ESCAPE) == 1) {
    EndRecording(RUN_QUIT);
    StopMusic();
    BeginBlack(FLOW_RUN_CHOICE);
    return FRAME_NEXT;
  }
  if (KeyHit(RESTART_KEY) == 1) {
    EndRecording(RUN_QUIT);
    BeginRun();
    return FRAME_NEXT;
  }
  const int frame = ss.runFrame;
  const bool over = UpdateRun(ss.runFrame);
  RecordControls(gLive, frame);
  if (over) {
    FinishRun(gs.levelEnd == LEVEL_COMPLETE ? RUN_DONE : RUN_OUT);
    return FRAME_NEXT;
  }
  StepGhost();
  DrawRunScreen();
  AnimateTiles();
  RecordCheck(gLive, ss.runFrame);
  if (ss.runFrame >= RUN_MAX_FRAMES) {
    FinishRun(RUN_OUT);
    return FRAME_SHOWN;
  }
  const bool card = KeyHit(VK_F1) > 0;
  if (KeyHit('P') == 1 || card || FocusLosses() > 0) {
    ss.runPaused = 1;
    ss.controlsCard = card ? 1 : 0;
    SetChannelVolume(gs.musicChannel, 0.0f);
    SetChannelVolume(gs.musicLoopChannel, 0.0f);
  }
  return FRAME_SHOWN;
}

// Jump or R: the same run again; Escape or Enter: the level choice.
FrameEnd RunResultFrame() {
  if (ss.fadePhase == 2) {
    BeginBlack(FLOW_RUN_CHOICE);
    return FRAME_NEXT;
  }
  if (ss.fadePhase == 0 && ss.screenFrame > 20) {
    if (KeyHit(RESTART_KEY) > 0 || JumpHit()) {
      BeginRun();
      return FRAME_NEXT;
    }
    if (KeyHit(VK_ESCAPE) > 0 || KeyHit(VK_RETURN) > 0) ss.fadePhase = 1;
  }
  if (ss.fadePhase == 1) StepFade(FADE_STEP, [](float) { return false; });
  DrawRunResultScreen();
  ss.screenFrame += 1;
  return FRAME_SHOWN;
}

int VerifyRun(const char* path) {
  static RunRecord record;
  char why[240];
  if (!ReadRunFile(path, record, why, sizeof why)) {
    std::fprintf(stderr, "varko-zeel: %s: %s\n", path, why);
    return 2;
  }
  // The drawing's random numbers are part of play, and it draws by the
  // display's size: the display the run had, never shown.
  gs.screenWidth = record.width;
  PrefetchAssets();
  OpenDisplay(record.width, record.width == 640 ? 480 : 768, 0, 75);
  LoadAssets();
  SetOutputMuted(true);
  static RunPlayback playback;
  PlaybackStart(playback, record);
  while (PlaybackStep(playback)) {
  }
  const int f = record.frames;
  const char* how = record.outcome == RUN_DONE ? "" : record.outcome == RUN_OUT ? ", out of players" : ", left";
  std::printf("level %d, %d player%s, %d frames (%d:%02d.%02d%s): ", record.level, record.players,
              record.players == 1 ? "" : "s", f, f / 4500, f / 75 % 60, f % 75 * 100 / 75, how);
  if (playback.matching) {
    std::printf("OK\n");
    return 0;
  }
  std::printf("stops matching at frame %d\n", playback.firstMismatch);
  return 1;
}
