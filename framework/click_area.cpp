/*
 * Loads a bit mask and tells whether a point falls on a set cell. SetMask checks and copies the
 * bytes, and HitTest turns a point into a cell, mirrors it if asked and reads its bit.
 */
#include "framework/click_area.h"

#include "engine/core/file.h"
#include "engine/core/mem.h"
#include "engine/core/message_box.h"
#include "engine/core/pack.h"
#include "engine/core/str.h"

#include <cmath>

namespace {

const size_t kHeaderSize = 3;

}  // namespace

CClickArea::CClickArea() = default;

CClickArea::CClickArea(const std::string& maskFile) {
    const gFileName name(maskFile.c_str());
    if (!fileExists(&name)) {
        char text[1024];
        strPrintf(text, sizeof text, "File %s Not Exist", maskFile.c_str());
        sysMessageBox(text, "Error", 0);
        return;
    }
    char* data = nullptr;
    const int size = fileLoad(&name, &data);
    if (data) {
        // SetMask copies the bytes, so the loaded buffer can be freed right after.
        SetMask(reinterpret_cast<const uint8_t*>(data), size_t(size));
        memFree(data);
    }
}

bool CClickArea::SetMask(const uint8_t* data, size_t size) {
    m_mask.reset();
    m_size = vec2();
    // A cell size of 0 would make every point land outside any cell count.
    if (!data || size < kHeaderSize || data[2] == 0) return false;
    m_mask = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    // For example, 10 by 4 cells of size 8 give 80 x 32 pixels.
    m_size = vec2(float(data[0] * data[2]), float(data[1] * data[2]));
    return true;
}

bool CClickArea::HitTest(vec2 p) {
    if (!m_mask) return false;
    const std::vector<uint8_t>& mask = *m_mask;
    const int w = mask[0], h = mask[1];
    const float cell = float(mask[2]);
    const vec2 q = p - GetPos();
    // Rounded down, so that points left of or above the area miss it.
    const float fx = std::floor(q.x / cell), fy = std::floor(q.y / cell);
    // Tested before the conversion to int, and written as a negation so that NaN coordinates miss
    // as well.
    if (!(fx >= 0 && fy >= 0 && fx < float(w) && fy < float(h))) return false;
    int column = int(fx), row = int(fy);
    // With w = 10, column 2 becomes 7.
    if (m_flipX) column = w - column - 1;
    if (m_flipY) row = h - row - 1;
    // With w = 10, row 1 and column 3 give e = 13, which is bit 5 of byte 4.
    const size_t e = size_t(row) * size_t(w) + size_t(column);
    const size_t byte = kHeaderSize + e / 8;
    return byte < mask.size() && (mask[byte] >> (e % 8) & 1) != 0;
}
