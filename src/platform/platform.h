// The only door from the game to the machine: display and drawing, input,
// clock, random numbers, the question box, files and sound. Game code
// includes this header and nothing from SDL, libpng or libvorbis.
//
// Two back-ends implement it: the SDL back-end (a real window, sound device,
// game controllers) and the headless back-end (no window, no device, a
// virtual clock, scripted input). Both draw through the same software
// compositor, so a frame is the same to the pixel on screen and headless.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// End of a run and closing the window. Starting a run and the harness
// options are platform/harness.h; what tests feed in and read back is
// platform/test_hooks.h.
// ---------------------------------------------------------------------------

// Ends the process after writing every harness output that was asked for.
[[noreturn]] void EndRun(int status);

// Closing the window (and SIGTERM, SIGINT, SIGHUP, which count as closing
// it). While deferred (during a level), a close request is
// only recorded and the game asks CloseRequested(); otherwise Present()
// ends the run at once.
bool CloseRequested();
void SetCloseDeferred(bool deferred);
// What must still happen to the game's files when a close ends the run
// outside a level (a level-end fade, game over, the credits): run by
// Present just before the run ends. nullptr: nothing.
void SetCloseAction(void (*action)());
// What a close during a level keeps when no frame is left to quit the level
// in (a browser page going away): the save, as Escape writes it.
void SetCloseSave(void (*save)());

// Number of Present calls made so far (the harness's frame number).
long PresentCount();

// Runs the game's frames: calls step for every frame, for ever. In a window
// and headless a step paces itself (Present and Delay wait as they must);
// in the browser it is called from the page's animation callback whenever
// the next frame is due and no Delay is still running.
[[noreturn]] void RunFrames(void (*step)());

// ---------------------------------------------------------------------------
// Display and drawing (all positions in integer screen pixels).
// ---------------------------------------------------------------------------

void SetAppTitle(const char* title);
// depth 0: a window; 16 or 32: full screen. hertz is always 75.
void OpenDisplay(int width, int height, int depth, int hertz);
int DisplayWidth();
int DisplayHeight();
// Shows the back buffer, then paces frames 1/75 s apart (13 ms, plus 1 ms
// every third frame; a late frame restarts the schedule from now). Pumps
// events; headless, applies the scripted input and ends the run when asked.
void Present();
// Present for a frame nobody needs to see (the blank frames shown while
// start-up loads): in a window the next frame does not wait for its due
// time, the schedule starts again from this one. Headless it is Present, so
// the virtual clock keeps its times.
void PresentUnpaced();
// The pace of Present, in percent of the full 75 frames a second (the game
// speed assist): every frame is the same, each is only shown for longer.
// Sounds keep their own pitch and length. 100 unless set; 10-100.
void SetPace(int percent);
void HideMouse();
// Sharp scaling: the picture is enlarged by whole pixels only (nearest
// neighbour) and the rest of the window letterboxed. Off, it fills the
// window, by whole pixels where the window's size allows, smoothed where
// not.
void SetSharpScaling(bool on);

enum BlendMode { BLEND_MASK = 1, BLEND_SOLID = 2, BLEND_ALPHA = 3, BLEND_LIGHT = 4, BLEND_SHADE = 5 };

void SetMaskColour(int r, int g, int b);
// Returns an image handle, or 0 (with one warning on stderr) when the file
// is missing or cannot be decoded. Frames run left to right, then down.
int LoadStrip(const char* path, int frameWidth, int frameHeight, int firstFrame, int frameCount);
int LoadPicture(const char* path);
// True when the file LoadPicture would read for `path` is there and whole,
// without decoding it: every part present, none changed since it was
// written. Start-up checks the install with it before any window opens.
bool PictureFileWhole(const char* path);
// Starts making the picture on a worker thread, for a later LoadStrip (or,
// with frameWidth 0, LoadPicture) of the same path, layout and mask colour,
// which then takes it (waiting if need be) and gives its warnings then:
// start-up decodes its pictures while the window opens.
void PrefetchImage(const char* path, int frameWidth, int frameHeight, int firstFrame, int frameCount, int maskR,
                   int maskG, int maskB);
// The manifest name used for the image in the draw log ("imgRings").
void NameImage(int image, const char* name);
int ImageWidth(int image);   // frame width; 0 for handle 0
int ImageHeight(int image);  // frame height; 0 for handle 0
int ImageFrames(int image);  // frame count; 0 for handle 0
// The image's pixels as they were loaded (frames x height x width,
// 0xAARRGGBB), whatever it has been recoloured to since; nullptr for 0.
const uint32_t* ImageLoadedPixels(int image);
// New colours for the image's pixels, as many as it has. Only the colours
// change: each pixel keeps its loaded alpha, so what is opaque, and every
// overlap test, stay as they were.
void RecolourImage(int image, const uint32_t* argb);

void DrawFrame(int image, int x, int y, int frame);
void DrawRect(int x, int y, int w, int h);
void SetColour(int r, int g, int b);  // each clamped to 0..255
void SetAlpha(float alpha);           // clamped to 0..1
void SetBlend(int mode);
void SetViewport(int x, int y, int w, int h);
void SetOrigin(int x, int y);
void SetClearColour(int r, int g, int b);
void Clear();  // fills the viewport with the clear colour
// While muted, every drawing call and every sound call does nothing (a sound
// started returns channel 0), so that a copy of the game can be stepped
// beside the live one with its draws' random numbers and nothing seen or
// heard.
void SetOutputMuted(bool muted);
bool OutputMuted();

// True when an opaque pixel (alpha >= 128) of frame fa of image a at (ax, ay)
// covers the same pixel as an opaque pixel of frame fb of image b at (bx, by).
// Origin and viewport play no part. False for handle 0.
bool PixelOverlap(int a, int ax, int ay, int fa, int b, int bx, int by, int fb);

// ---------------------------------------------------------------------------
// Input: Windows virtual-key codes, joysticks.
// ---------------------------------------------------------------------------

enum VirtualKey {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
  VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
  VK_F1 = 112, VK_F2 = 113, VK_F5 = 116, VK_F6 = 117, VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123,
  VK_LSHIFT = 160, VK_RSHIFT = 161, VK_LCONTROL = 162, VK_RCONTROL = 163,
  VK_LMENU = 164, VK_RMENU = 165,
};

// Key names as scripts and the settings file write them: "Left", "RCtrl",
// "Space", "LAlt", "F5", letters as themselves, other keys (digits too) by
// their decimal code. KeyFromName is -1 for a name it does not know.
int KeyFromName(const char* name);
const char* KeyName(int key);
// The key that gives the game one of F5 to F8 (the volumes), as the
// controls card names it: "F5" in a window, "5" in a browser page, which
// keeps F5 to F8 for itself.
const char* VolumeKeyLabel(int key);

bool KeyDown(int key);
int KeyHit(int key);  // presses since the last call for this key, then cleared
void FlushKeys();     // forgets every press and every held key and button

int JoyCount();
// Whether a pad is plugged into the port now (pads come and go during play).
bool JoyPresent(int port);
// Whether a pad's stick, D-pad or button was the last input used, rather
// than a key (what the controls card shows first).
bool PadUsedLast();
// How often the window lost the focus since the last call, then cleared.
int FocusLosses();
float JoyX(int port);  // -1..1, negative left
float JoyY(int port);  // -1..1, negative up
bool JoyDown(int button, int port);
// A pad's buttons: A, B, X, Y, the shoulders, Back, then Start.
constexpr int PAD_START_BUTTON = 7;
int JoyHit(int button, int port);


// ---------------------------------------------------------------------------
// Clock and random numbers.
// ---------------------------------------------------------------------------

int MilliSecs();       // headless: the virtual clock
void Delay(int ms);    // headless: advances the virtual clock
void SeedRandom(int seed);
int Rand(int min, int max);  // both ends included
// The generator's whole state lives in the game's state value so that a
// copy of the game carries its random stream with it.
void BindRandomState(uint64_t* state);
// The random numbers of drawing (flicker, the boss's flame and face): the
// game's own generator, unless a state of their own is bound (online play,
// where what one computer shows must not change the game they share).
int PictureRand(int min, int max);
void BindPictureRandom(uint64_t* state);  // nullptr: the game's generator again

// ---------------------------------------------------------------------------
// Question box.
// ---------------------------------------------------------------------------

// Modal Yes/No/Cancel box: 1 yes, 0 no, -1 cancel. '\r' breaks lines.
// Headless: the next --answers entry, or 0 when none is left.
int AskYesNoCancel(const char* text);
// The same question without holding the frame loop: AskStart puts it up,
// AskAnswer gives ASK_PENDING until it is answered (at once where the box is
// modal), then the answer.
constexpr int ASK_PENDING = 2;
void AskStart(const char* text);
int AskAnswer();

// ---------------------------------------------------------------------------
// Files, relative to the working folder, forward slashes.
// ---------------------------------------------------------------------------

int FileType(const char* path);  // 0 none, 1 file, 2 folder
// The folder whose Data/ the pictures and sounds are read from first: the
// install's, or else the working folder; an absolute path, for messages.
const char* DataFolder();
// The README of the install the game runs from; nullptr when it runs from
// a build tree or a browser.
const char* InstalledReadme();
long FileSize(const char* path); // -1 when not a file
int ReadFile(const char* path);  // file handle, 0 on failure
int WriteFile(const char* path); // creates or empties; 0 on failure
int ReadInt(int file);           // 32-bit little-endian signed; 0 past the end
int ReadBytes(int file, void* data, int count);  // bytes read; fewer at the end
void WriteInt(int file, int value);
void WriteBytes(int file, const void* data, int count);
bool FileOk(int file);           // no read past the end and no write error so far
bool CloseFile(int file);        // false when a write could not be completed
bool DeleteFile(const char* path);
bool RenameFile(const char* from, const char* to);  // replaces `to`
// Writes the bytes to a new file beside `path` and renames it over `path`:
// a failure leaves what was there. False when it could not be done, or when
// `path` is something other than a regular file.
bool ReplaceFile(const char* path, const void* data, int count);
// Removes what ReplaceFile leaves behind when the game is killed mid-write:
// regular files named `path` + "." + six letters or digits, older than this
// run of the game. Nothing else is touched.
void RemoveStaleTemps(const char* path);
// Locks the folder for the rest of the run (a second game on the same
// folder finds it locked); false when another process holds it. Given up
// only when the process ends, however it ends; nothing is left on the disk.
bool HoldFolderLock(const char* folder);

// ---------------------------------------------------------------------------
// Sound. Channels and sounds are handles; 0 is "none".
// ---------------------------------------------------------------------------

int LoadSound(const char* path, int loop);  // decodes the whole file; 0 on failure
// Starts opening the file (its headers, a long tune's bytes) on a worker
// thread, for a later LoadSound of the same path, which then takes it
// (waiting if need be) and gives its warnings and its handle then.
void PrefetchSound(const char* path);
void NameSound(int sound, const char* name);  // manifest name for the sound log
int SoundFrames(int sound);                   // length in sample frames at 44.1 kHz
int AllocChannel();
int PlaySound(int sound, int channel = 0);  // channel 0: a fresh channel
int CueSound(int sound, int channel = 0);   // set up paused at the start
void ResumeChannel(int channel);
void StopChannel(int channel);
bool ChannelPlaying(int channel);
void SetChannelVolume(int channel, float volume);
void SetChannelPan(int channel, float pan);
// The player's volumes: every sound plays at its channel's volume times its
// group's (1.0 at start). A sound is an effect until put in the music group.
enum SoundGroup { SOUND_EFFECTS = 0, SOUND_MUSIC = 1, SOUND_GROUPS = 2 };
void SetSoundGroup(int sound, int group);
// How the mixer voices an effect beside other plays of it (every sound starts
// plain: each play sounds in full). Grouped: the voices of its kind sounding
// together share one level; its kind is the sound itself, or the crowd of
// another sound `crowdOf` (the sounds of one kind of event). Taking over:
// grouped, and a new play silences an earlier one of the same sound heard
// from nearly the same place (a player's next jump).
enum SoundVoicing { VOICE_PLAIN = 0, VOICE_GROUPED = 1, VOICE_TAKES_OVER = 2 };
void SetSoundVoicing(int sound, int voicing, int crowdOf = 0);
void SetGroupVolume(int group, float volume);  // 0.0 silent to 1.0, clamped
float GroupVolume(int group);

// LoadSound returns at once and decodes on worker threads; a play, cue or
// SoundFrames of a sound waits for that sound alone. WaitForAllSounds blocks
// until every loaded sound is decoded (helping with the decoding meanwhile);
// SoundsPending counts those not decoded yet.
void WaitForAllSounds();
int SoundsPending();
