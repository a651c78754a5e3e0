#pragma once
// Cursors and window icons made from image files (TGA, PNG, JPEG).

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
