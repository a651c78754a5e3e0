#pragma once
// The shell's operations on its one window: the engine cursor, the window
// icons and title, the pointer position, and opening a document with the
// desktop's program for it.
//
// Cursors and icons are pictures in A8R8G8B8 words (alpha in the top byte),
// rows top to bottom. A cursor belongs to the window that made it, so
// cursors exist only while the shell's window does; sysDone destroys the
// engine cursor and forgets the icons.
//
// Main thread only.

#include <cstdint>
#include <vector>

namespace plat {
struct Cursor;
}

using sysCursor = plat::Cursor;

// A window icon: width x height A8R8G8B8 words.
struct sysIcon {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// Every cursor the shell makes is this size; a picture is placed at its
// top-left corner and cut there, the rest is transparent black.
constexpr int kSysCursorSize = 64;

// One step of an animated cursor: the frame shown and for how long.
struct sysCursorStep {
    int frame = 0;
    int ms = 0;
};

// Paths are kept up to this many bytes, the terminating zero included.
constexpr int kSysCursorFileMax = 1024;

extern sysCursor* g_sysCursor;         // the engine cursor; null: the standard arrow
extern bool g_sysCursorShown;          // the show state last given to the window (start true)
extern int g_sysCursorShownForFrame;   // 1 while shown only because the pointer is over the frame
extern const sysIcon* g_sysIconBig;    // remembered by sysSetIcon; not owned
extern const sysIcon* g_sysIconSmall;
// The cursor file last set with sysSetCursorFromFile (engine/graphics/
// cursor_image.h), empty otherwise; cleared by sysSetCursor.
extern char g_sysCursorFile[kSysCursorFileMax];

// Lays width x height pixels (pitch in words) out on the 64 x 64 cursor
// picture.
std::vector<uint32_t> sysComposeCursor(const uint32_t* argb, int width, int height, int pitch);
// A cursor from a 64 x 64 picture with its hot spot; null without a window
// or when the video driver cannot make cursors.
sysCursor* sysCreateCursorFromPixels(const uint32_t* argb64, int hotX, int hotY);

// Makes the cursor the engine cursor and the current one (null: the
// standard arrow); the previous engine cursor is destroyed.
void sysSetCursor(sysCursor* cursor);
// Makes the cursors of an animation's frames the engine cursor, shown in
// turn by the steps from now on (one step: a still cursor). Takes the
// cursors over; a step of no cursor shows the arrow. Clears the remembered
// cursor file, as sysSetCursor does.
void sysSetAnimatedCursor(std::vector<sysCursor*> frames, std::vector<sysCursorStep> steps);
// Shows the animation's step that is due by the engine clock (sysGetTimeMs);
// the main loop calls it on every pass.
void sysUpdateCursor();
// The animation step shown; 0 for a still cursor.
int sysCursorStepShown();

// Loads a cursor file into the engine cursor; the graphics library gives
// it (it decodes the pictures) when it sets a cursor file.
using sysCursorFileLoader = void (*)(const char* path);
void sysSetCursorFileLoader(sysCursorFileLoader loader);
// Loads the remembered cursor file again (when the display changes);
// nothing when none is set.
void sysReloadCursorFile();

// Tells the window only when the state changes; returns the new state.
int sysShowCursor(bool show);
// The pointer in view coordinates, each raised to 0 when negative.
void sysGetCursorPos(int* x, int* y);
// Moves the pointer to client pixels x, y.
void sysSetCursorPos(int x, int y);

// which 1: big icon, 0: small icon. The icon must live while it is in use;
// it is remembered also before the window exists, and sysInit applies it.
// The window has one icon, so either one shows.
void sysSetIcon(const sysIcon* icon, int which);
void sysSetWindowTitle(const char* utf8);

// Minimises the window and hands the path to the desktop's opener
// (xdg-open, started directly, without a shell), without waiting for it:
// outside a desktop session it runs the program until that closes. False
// for an empty path, a path beginning with '-' (it would read as an option)
// or when the opener cannot be started.
bool sysShellOpen(const char* path);

// sysDone: destroys the engine cursor and its animation, and forgets the
// icons and the cursor file.
void sysCursorDone();
