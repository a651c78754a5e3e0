#pragma once
// Cursors and window icons made from image files (TGA, PNG, JPEG) and from
// Windows cursor and icon files (.cur, .ani, .ico).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/sys_cursor.h"

// The whole picture of an image file as A8R8G8B8 words; false with
// nothing changed when the file is missing, of no known type or broken.
bool sysLoadImagePixels(const char* path, std::vector<uint32_t>* argb, int* width, int* height);

// A 64 x 64 cursor with alpha from an image file, the picture at its
// top-left corner (cut to 64 x 64), with the hot spot; null on any failure
// (the caller keeps the cursor it has).
sysCursor* sysCreateCursorFromImage(const char* path, int hotX, int hotY);

// A window icon from an image file; null on any failure.
std::unique_ptr<sysIcon> sysLoadIconFromImage(const char* path);

// Loads a cursor file (.cur or .ani, also an .ico) and makes it the engine
// cursor, stepping an animation's frames as the main loop runs; remembers
// the path in g_sysCursorFile (at most 1023 bytes), also when the load
// fails, which leaves the standard arrow with a warning in the debug output.
// The window procedure loads the remembered file again when the display
// changes.
void sysSetCursorFromFile(const char* path);

// Loads an icon file (.ico, the largest picture) and hands it to
// sysSetIcon (which 1 big, 0 small); the icon is kept until the next icon
// file for the same slot. False, with a warning, when it cannot be read.
bool sysSetIconFromFile(const char* path, int which);
