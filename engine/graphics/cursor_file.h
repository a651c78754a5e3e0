#pragma once
// Windows cursor and icon files read from bytes: the icon directory of .ico
// and .cur files (pictures as BMP device-independent bitmaps or embedded
// PNG), and RIFF "ACON" animated cursors (.ani) whose frames are such files.
// Pure: bytes in, A8R8G8B8 pictures with hot spots and step times out.
//
// Every size and count is checked against the bytes; a broken file is
// refused with the reason, never read past its end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/sys_cursor.h"

// Pictures of cursor and icon files are at most this many pixels a side
// (the directory's byte for the size counts 0 as 256).
constexpr int kCursorFileMaxSide = 256;
// Animated cursors hold at most this many frames and steps.
constexpr int kCursorFileMaxFrames = 256;
constexpr int kCursorFileMaxSteps = 4096;

struct sCursorFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // A8R8G8B8, rows top to bottom
    int hotX = 0;                // on the picture; an icon's is its centre
    int hotY = 0;
};

struct sCursorFile {
    std::vector<sCursorFrame> frames;
    // Shown in turn, looping; a still cursor has one step of 0 ms. Each
    // step of an animation lasts at least one jiffy (1/60 s).
    std::vector<sysCursorStep> steps;
};

enum class eCursorPick {
    kCursor,  // the picture closest to 32 x 32 among those up to 64 x 64, else the smallest
    kIcon     // the largest picture (more bits per pixel first among equals)
};

// An .ico or .cur file: the chosen picture.
bool sysReadIconFile(const uint8_t* data, size_t size, eCursorPick pick, sCursorFrame* out, std::string* error);

// A .cur, .ico or .ani file, told apart by their first bytes.
bool sysReadCursorFile(const uint8_t* data, size_t size, eCursorPick pick, sCursorFile* out, std::string* error);
