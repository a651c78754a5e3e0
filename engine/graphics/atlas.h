#pragma once
// Free room of an atlas page, kept in 8 x 8-texel cells with one bit each,
// and the first-fit search for a free rectangle. The placement of sprite
// parts into pages is CBaseTexture::PlacePart (texture.h).

#include <cstdint>

// A texel rectangle, x1 and y1 exclusive.
struct grPixelRect {
    uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class gTextureSlotMap {
public:
    gTextureSlotMap() = default;
    gTextureSlotMap(const gTextureSlotMap&) = delete;
    gTextureSlotMap& operator=(const gTextureSlotMap&) = delete;
    ~gTextureSlotMap() { Destroy(); }

    // A page of pageSide texels a side: all of its cells free.
    void Create(int pageSide);
    void Destroy();
    bool HasMap() const { return bitmap != nullptr; }

    // True when any cell of the region is used; cells outside the map
    // count as used.
    bool IsRegionUsed(int cellX, int cellY, int cellsW, int cellsH) const;
    // r comes in as (0, 0, w, h); on success it is moved onto the first free
    // block of cells, rows from the top, columns from the left.
    bool FindPlace(grPixelRect* r) const;
    void MarkUsed(const grPixelRect& r);
    void Free(const grPixelRect& r);
    bool IsCellUsed(int x, int y) const;

    uint8_t* bitmap = nullptr;  // row after row; bit (x & 7) of byte (x >> 3)
    uint16_t freeCells = 0;
    int cellsPerSide = 0;
    int rowBytes = 0;

private:
    template <class F>
    void ForCells(const grPixelRect& r, F f);
};
