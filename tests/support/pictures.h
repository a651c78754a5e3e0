#pragma once
// Pictures for tests that load sprites: 32-bit TGA files written with the
// engine's own writer, top row first. A picture that cannot be written
// fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/graphics/image.h"

// The colour at (x, y) as 0xAARRGGBB.
using PictureColour = std::function<uint32_t(int x, int y)>;

// A w x h picture at path, its folders made.
inline void WritePicture(const std::string& path, int w, int h, const PictureColour& colour) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    std::vector<uint8_t> bgra;
    bgra.reserve(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            bgra.insert(bgra.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
        }
    cTGAImage image;
    ASSERT_EQ(image.Save(path.c_str(), bgra.data(), 32, w, -h), 0) << path;
}

// One colour all over: opaque white unless given.
inline void WritePicture(const std::string& path, int w, int h, uint32_t argb = 0xFFFFFFFFu) {
    WritePicture(path, w, h, [argb](int, int) { return argb; });
}
