// Cells of atlas pages and the placement, release and upload of sprite
// parts in textures.

#include "engine/graphics/atlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"

// --- cell map ---

void gTextureSlotMap::Create(int pageSide) {
    // A second Create starts from an empty map and does not leak the first bitmap.
    Destroy();
    // Texels beyond the last whole cell are never handed out: a side of 100 gives 12 cells and 2
    // bytes a row.
    cellsPerSide = std::max(pageSide, 0) / 8;
    rowBytes = (cellsPerSide + 7) / 8;
    if (cellsPerSide == 0) return;
    bitmap = static_cast<uint8_t*>(std::calloc(size_t(rowBytes) * size_t(cellsPerSide), 1));
    freeCells = bitmap ? uint16_t(cellsPerSide * cellsPerSide) : 0;
}

void gTextureSlotMap::Destroy() {
    std::free(bitmap);
    bitmap = nullptr;
    freeCells = 0;
    cellsPerSide = rowBytes = 0;
}

bool gTextureSlotMap::IsCellUsed(int x, int y) const {
    // Counting outside cells as used lets searches run over the edge without a bounds test of
    // their own.
    if (!bitmap || x < 0 || y < 0 || x >= cellsPerSide || y >= cellsPerSide) return true;
    return (bitmap[y * rowBytes + (x >> 3)] >> (x & 7)) & 1;
}

bool gTextureSlotMap::IsRegionUsed(int cellX, int cellY, int cellsW, int cellsH) const {
    for (int y = cellY; y < cellY + cellsH; ++y)
        for (int x = cellX; x < cellX + cellsW; ++x)
            if (IsCellUsed(x, y)) return true;
    return false;
}

// Expects r at the origin, since the found offset is added to its corners. r stays unchanged on
// failure, and nothing is marked, so a caller that keeps the place must call MarkUsed.
bool gTextureSlotMap::FindPlace(grPixelRect* r) const {
    const int w = r->x1 - r->x0, h = r->y1 - r->y0;
    // Sizes round up to whole cells: 20 x 9 texels need 3 x 2 cells.
    const int cw = (w + 7) >> 3, ch = (h + 7) >> 3;
    if (!bitmap || freeCells < cw * ch) return false;
    for (int y = 0; y <= cellsPerSide - ch; ++y) {
        int x = 0;
        while (x <= cellsPerSide - cw) {
            // The last used cell of the region in the first row that has
            // one: no region starting at or left of it can be free.
            int blocked = -1;
            // Scanning from the right finds the blocker that allows the longest jump. With cw 3
            // and x 0, a used cell 1 moves the search to x 2, because starts 0 and 1 would both
            // cover it.
            for (int cy = y; cy < y + ch && blocked < 0; ++cy)
                for (int cx = x + cw - 1; cx >= x; --cx)
                    if (IsCellUsed(cx, cy)) {
                        blocked = cx;
                        break;
                    }
            if (blocked < 0) {
                r->x0 = uint16_t(r->x0 + 8 * x);
                r->x1 = uint16_t(r->x1 + 8 * x);
                r->y0 = uint16_t(r->y0 + 8 * y);
                r->y1 = uint16_t(r->y1 + 8 * y);
                return true;
            }
            x = blocked + 1;
        }
    }
    return false;
}

template <class F>
void gTextureSlotMap::ForCells(const grPixelRect& r, F f) {
    if (!bitmap) return;
    // The rectangle is rounded outwards to cells and clipped to the map: texels 8 to 28 touch
    // cells 1, 2 and 3.
    const int x1 = std::min((r.x1 + 7) >> 3, cellsPerSide), y1 = std::min((r.y1 + 7) >> 3, cellsPerSide);
    for (int y = r.y0 >> 3; y < y1; ++y)
        for (int x = r.x0 >> 3; x < x1; ++x) f(bitmap[y * rowBytes + (x >> 3)], uint8_t(1u << (x & 7)));
}

void gTextureSlotMap::MarkUsed(const grPixelRect& r) {
    ForCells(r, [this](uint8_t& byte, uint8_t bit) {
        // Only a bit that changes is counted, so marking a cell twice keeps freeCells in step with
        // the bitmap; Free does the same.
        if (!(byte & bit)) --freeCells;
        byte |= bit;
    });
}

void gTextureSlotMap::Free(const grPixelRect& r) {
    ForCells(r, [this](uint8_t& byte, uint8_t bit) {
        if (byte & bit) ++freeCells;
        byte = uint8_t(byte & ~bit);
    });
}

// --- parts in textures ---

bool CBaseTexture::PlacePart(int frame, int part, CBaseSprite* sprite, const sPixelFormat*, int x0, int y0, int x1,
                             int y1, int padX, int padY, bool markUsed) {
    if (!sprite || frame < 0) return false;
    grPixelRect r;
    // The reserved room includes the border on both sides; x0 and y0 stay 0 as FindPlace requires.
    r.x1 = uint16_t(x1 - x0 + 2 * padX);
    r.y1 = uint16_t(y1 - y0 + 2 * padY);
    // Without a map the part lies at the texture's origin. The search comes before any change to
    // the sprite, so a full page leaves the sprite as it was.
    if (m_slots.HasMap()) {
        if (!m_slots.FindPlace(&r)) return false;
        if (markUsed) m_slots.MarkUsed(r);
    }
    if (int(sprite->m_frames.size()) < frame + 1) sprite->m_frames.resize(size_t(frame) + 1);
    sSpriteFrame& f = sprite->m_frames[size_t(frame)];
    // A negative part number appends after the frame's last part.
    if (part < 0) part = f.count;
    f.Grow(part + 1);
    sSpritePart& p = f.parts[part];
    p.dstX = int16_t(x0);
    p.dstY = int16_t(y0);
    p.padX = uint8_t(padX);
    p.padY = uint8_t(padY);
    // The source rectangle leaves out the border. A 30 x 20 part with padding 1 needs 32 x 22
    // texels; placed at (16, 0), its source runs from (17, 1) to (47, 21).
    p.srcX0 = uint16_t(r.x0 + padX);
    p.srcY0 = uint16_t(r.y0 + padY);
    p.srcX1 = uint16_t(r.x1 - padX);
    p.srcY1 = uint16_t(r.y1 - padY);
    p.SetTexture(this);
    return true;
}

// r should cover the padded area that was marked: texels 0 to 25 take four cells across, but the
// inner 1 to 24 only three, which would leave one cell used.
void CBaseTexture::ReleasePart(const grPixelRect& r) {
    if (!IsSurface() && m_slots.HasMap()) m_slots.Free(r);
    Release();
}

// rgba holds the unpadded picture, four bytes a pixel with no gaps between rows.
bool CBaseTexture::UploadPart(const sSpritePart* part, const uint8_t* rgba) {
    if (!part || !rgba || !m_format) return false;
    const int w = part->srcX1 - part->srcX0, h = part->srcY1 - part->srcY0;
    const int padX = part->padX, padY = part->padY;
    if (w <= 0 || h <= 0) return false;
    const plat::Rect rect{part->srcX0 - padX, part->srcY0 - padY, w + 2 * padX, h + 2 * padY};
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(Lock(&pitch, &rect));
    if (!bits) return false;
    const sPixelFormat& f = *m_format;
    const int bpp = f.bytesPerPixel;
    // Every texel of the locked block takes the picture pixel nearest to
    // it, so the border repeats the edges and the corners.
    for (int y = 0; y < rect.height; ++y) {
        // With h 4 and padY 1, the six rows read picture rows 0, 0, 1, 2, 3, 3.
        const int sy = std::clamp(y - padY, 0, h - 1);
        // Rows advance by the pitch that Lock returned, which need not equal the width in bytes.
        uint8_t* row = bits + size_t(y) * size_t(pitch);
        for (int x = 0; x < rect.width; ++x) {
            const int sx = std::clamp(x - padX, 0, w - 1);
            const uint8_t* s = rgba + (size_t(sy) * size_t(w) + size_t(sx)) * 4;
            pixStore(row + size_t(x) * bpp, pixPack(f, s[0], s[1], s[2], s[3]), bpp);
        }
    }
    Unlock();
    return true;
}
