// Fuzzes the hit-mask reader: any bytes give a mask or none, and the hit
// test of any point agrees with the cell bits, mirrored or not, reading
// missing bytes as clear.

#include <cstdint>
#include <cstring>

#include "framework/click_area.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The bit of the cell in the file's bytes; clear past their end.
bool Bit(const uint8_t* data, size_t size, size_t cell) {
    const size_t byte = 3 + cell / 8;
    return byte < size && (data[byte] >> (cell % 8) & 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    CClickArea area;
    const bool made = area.SetMask(data, size);
    Check(made == (size >= 3 && data[2] != 0));
    if (!made) {
        Check(area.GetSize() == vec2());
        Check(!area.HitTest(vec2(0, 0)));
        return 0;
    }
    const int w = data[0], h = data[1], s = data[2];
    Check(area.GetSize() == vec2(float(w * s), float(h * s)));
    area.SetPos(vec2(-3.5f, 7.25f));

    // The centre of every cell (of a small mask), each way mirrored.
    const int cells = w * h;
    const int step = cells > 2048 ? cells / 2048 : 1;
    for (int flips = 0; flips < 4; ++flips) {
        area.SetFlipX(flips & 1);
        area.SetFlipY(flips & 2);
        for (int e = 0; e < cells; e += step) {
            const int column = e % w, row = e / w;
            const vec2 p = area.GetPos() + vec2((column + 0.5f) * s, (row + 0.5f) * s);
            const int c = flips & 1 ? w - 1 - column : column;
            const int r = flips & 2 ? h - 1 - row : row;
            Check(area.HitTest(p) == Bit(data, size, size_t(r) * w + c));
        }
        // Just outside each side, and far away.
        const vec2 o = area.GetPos(), e = o + area.GetSize();
        for (vec2 p : {vec2(o.x - 0.01f, o.y), vec2(o.x, o.y - 0.01f), vec2(e.x, o.y), vec2(o.x, e.y),
                       vec2(1e30f, 1e30f), vec2(-1e30f, 0)})
            Check(!area.HitTest(p));
    }

    // A clone answers alike after the original is gone.
    CDrawObject* clone = area.Clone();
    const vec2 p = area.GetPos() + vec2(0.5f * s, 0.5f * s);
    const bool hit = area.HitTest(p);
    Check(static_cast<CClickArea*>(clone)->HitTest(p) == hit);
    delete clone;
    return 0;
}
