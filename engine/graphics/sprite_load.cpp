// The picture path of sprite loading: a sprite made of one image file (and
// its optional alpha image) as one frame.

#include "engine/graphics/sprite_load.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/mem.h"
#include "engine/core/message_box.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/image.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture_cache.h"

namespace {

bool EndsWith(const char* name, const char* ext) { return fileCheckExt(name, ext) != nullptr; }

// The names tried for a picture: the name itself (never a "pvr"), then its
// png, jpg and tga forms.
std::vector<std::string> ImageSearch(const char* name) {
    std::vector<std::string> names;
    if (!EndsWith(name, "pvr")) names.emplace_back(name);
    for (const char* ext : {"png", "jpg", "tga"}) {
        if (EndsWith(name, ext)) continue;
        char buf[1024];
        fileReplaceExt(name, ext, buf, int(sizeof buf));
        names.emplace_back(buf);
    }
    return names;
}

struct LockedPart {
    uint8_t* bits = nullptr;
    int pitch = 0;
    int x = 0, y = 0;  // the texel at bits
};

// One rectangle of the picture into texels (tx, ty): colour, then alpha
// from the alpha image or the colour key. Without a main picture the
// colour is white.
void CopyRect(const LockedPart& l, const sPixelFormat& f, cFileImage* image, cFileImage* alpha, int sx, int sy, int w,
              int h, int tx, int ty) {
    const int dx = tx - l.x, dy = ty - l.y, bpp = f.bytesPerPixel;
    if (image) {
        image->BlitColor(sx, sy, w, h, l.bits, dx, dy, 0, bpp, l.pitch, f.bits[PIX_R], f.bits[PIX_G], f.bits[PIX_B],
                         f.bits[PIX_A], f.shift[PIX_R], f.shift[PIX_G], f.shift[PIX_B], f.shift[PIX_A]);
    } else {
        const uint32_t white = pixPack(f, 255, 255, 255, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixStore(l.bits + size_t(dy + y) * l.pitch + size_t(dx + x) * bpp, white, bpp);
    }
    if (alpha)
        alpha->BlitAlpha(sx, sy, w, h, l.bits, dx, dy, 0, bpp, l.pitch, f.bits[PIX_A], f.shift[PIX_A]);
    else if (image && image->TestFlags(IMG_COLOR_KEY))
        image->BlitKeyAlpha(sx, sy, w, h, l.bits, dx, dy, 0, bpp, l.pitch, f.bits[PIX_A], f.shift[PIX_A]);
}

}  // namespace

cFileImage* grLoadImageFile(const char* name, const char* ext) {
    if (!name || !*name) return nullptr;
    char path[1024];
    if (ext)
        fileReplaceExt(name, ext, path, int(sizeof path));
    else
        strCopyN(path, name, int(sizeof path));
    char* data = nullptr;
    const int size = grLoadFile(path, &data);
    if (size <= 0) return nullptr;
    cFileImage* image = imgCreateForFile(path);
    if (!image) {
        memFree(data);
        return nullptr;
    }
    if (image->LoadFromMemory(data, size) != 0) {
        delete image;
        return nullptr;
    }
    return image;
}

void grAlphaImageName(const char* file, char* out, int size) {
    char folder[1024];
    const char* name = filePathNamePart(file);
    if (!name || !filePathFolderPart(file, folder, int(sizeof folder))) {
        strCopyN(out, "", size);
        return;
    }
    char tga[1024];
    fileReplaceExt(name, "tga", tga, int(sizeof tga));
    // A name without a folder keeps its alpha image beside it, not at the
    // root of the file system.
    const std::string path = folder[0] ? std::string(folder) + "/_" + tga : std::string("_") + tga;
    strCopyN(out, path.c_str(), size);
}

int grLoadImagePair(const char* file, const char* alphaFile, cFileImage** image, cFileImage** alpha) {
    *image = *alpha = nullptr;
    if (!file || !*file) return 1;
    for (const std::string& name : ImageSearch(file))
        if ((*image = grLoadImageFile(name.c_str(), nullptr))) break;
    if (*image && (*image)->m_bitsPerPixel == 32) return 0;
    char derived[1024];
    if (alphaFile && *alphaFile)
        strCopyN(derived, alphaFile, int(sizeof derived));
    else
        grAlphaImageName(file, derived, int(sizeof derived));
    *alpha = grLoadImageFile(derived, nullptr);
    if (!*alpha) return *image ? 0 : 1;
    if (*image && ((*image)->GetWidth() != (*alpha)->GetWidth() || (*image)->GetHeight() != (*alpha)->GetHeight())) {
        sysMessageBox(file, "size of texture != size of alpha", 0);
        delete *alpha;
        *alpha = nullptr;
    }
    return 0;
}

bool grFindImageFile(const char* name, char* found, int size) {
    if (!name || !*name) return false;
    for (const std::string& n : ImageSearch(name)) {
        const gFileName f(n.c_str());
        if (fileExists(&f)) {
            strCopyN(found, n.c_str(), size);
            return true;
        }
    }
    return false;
}

void grPackIntoAtlas(CBaseSprite* sprite, int frame, int index, const sPixelFormat* format, int x0, int y0, int x1,
                     int y1, int padX, int padY, bool markCells) {
    const int side = g_grMaxTextureSize;
    const int stepX = side - 2 * padX, stepY = side - 2 * padY;
    const int w = x1 - x0, h = y1 - y0;
    if (!sprite || !format || stepX <= 0 || stepY <= 0 || w <= 0 || h <= 0) return;
    if (w > stepX || h > stepY) {
        for (int ty = 0; ty < h; ty += stepY)
            for (int tx = 0; tx < w; tx += stepX) {
                const int tw = std::min(w - tx, stepX), th = std::min(h - ty, stepY);
                const int ax = x0 + tx, ay = y0 + ty;
                if (tw == stepX && th == stepY) {
                    // A full tile: a page of its own, without a cell map.
                    if (CSoftwareAtlasTexture* page = grNewAtlasTexture(side, side, format))
                        page->PlacePart(frame, -1, sprite, format, ax, ay, ax + tw, ay + th, padX, padY, markCells);
                    else
                        grLogError("An atlas page of %dx%d cannot be made", side, side);
                } else {
                    grPackIntoAtlas(sprite, frame, -1, format, ax, ay, ax + tw, ay + th, padX, padY, markCells);
                }
            }
        return;
    }
    for (int i = 0; i < g_grTextureTable.count; ++i) {
        CBaseTexture* t = g_grTextureTable[i];
        if (t && !t->IsSurface() && t->m_slots.HasMap() && t->m_format && t->m_format->format == format->format &&
            t->PlacePart(frame, index, sprite, format, x0, y0, x1, y1, padX, padY, markCells))
            return;
    }
    CSoftwareAtlasTexture* page = grNewAtlasTexture(side, side, format);
    if (!page) {
        grLogError("An atlas page of %dx%d cannot be made", side, side);
        return;
    }
    page->m_slots.Create(side);
    if (!page->PlacePart(frame, index, sprite, format, x0, y0, x1, y1, padX, padY, markCells)) {
        page->AddRef();
        page->Release();  // nothing on it: destroyed
    }
}

void grCopyPartPixels(const sSpritePart& part, cFileImage* image, cFileImage* alpha) {
    CBaseTexture* t = part.texture;
    cFileImage* sized = image ? image : alpha;
    if (!t || !t->m_format || !sized) return;
    const int pw = part.srcX1 - part.srcX0, ph = part.srcY1 - part.srcY0;
    const int padX = part.padX, padY = part.padY;
    if (pw <= 0 || ph <= 0) return;
    const plat::Rect rect{part.srcX0 - padX, part.srcY0 - padY, pw + 2 * padX, ph + 2 * padY};
    LockedPart l;
    l.bits = static_cast<uint8_t*>(t->Lock(&l.pitch, &rect));
    if (!l.bits) return;
    l.x = rect.x;
    l.y = rect.y;
    const sPixelFormat& f = *t->m_format;
    const int W = sized->GetWidth(), H = sized->GetHeight();
    auto cx = [&](int x) { return std::clamp(x, 0, W - 1); };
    auto cy = [&](int y) { return std::clamp(y, 0, H - 1); };
    const int sx = part.dstX, sy = part.dstY;
    CopyRect(l, f, image, alpha, sx, sy, pw, ph, part.srcX0, part.srcY0);
    // The border takes the picture's texels next to the region, so that
    // filtering blends with the right neighbours (or the edge itself).
    for (int k = 1; k <= padX; ++k) {
        CopyRect(l, f, image, alpha, cx(sx - k), sy, 1, ph, part.srcX0 - k, part.srcY0);
        CopyRect(l, f, image, alpha, cx(sx + pw - 1 + k), sy, 1, ph, part.srcX1 - 1 + k, part.srcY0);
    }
    for (int k = 1; k <= padY; ++k) {
        CopyRect(l, f, image, alpha, sx, cy(sy - k), pw, 1, part.srcX0, part.srcY0 - k);
        CopyRect(l, f, image, alpha, sx, cy(sy + ph - 1 + k), pw, 1, part.srcX0, part.srcY1 - 1 + k);
    }
    for (int kx = 1; kx <= padX; ++kx)
        for (int ky = 1; ky <= padY; ++ky) {
            CopyRect(l, f, image, alpha, cx(sx - kx), cy(sy - ky), 1, 1, part.srcX0 - kx, part.srcY0 - ky);
            CopyRect(l, f, image, alpha, cx(sx + pw - 1 + kx), cy(sy - ky), 1, 1, part.srcX1 - 1 + kx, part.srcY0 - ky);
            CopyRect(l, f, image, alpha, cx(sx - kx), cy(sy + ph - 1 + ky), 1, 1, part.srcX0 - kx, part.srcY1 - 1 + ky);
            CopyRect(l, f, image, alpha, cx(sx + pw - 1 + kx), cy(sy + ph - 1 + ky), 1, 1, part.srcX1 - 1 + kx,
                     part.srcY1 - 1 + ky);
        }
    t->Unlock();
}

// --- the sprite's picture ---

bool CBaseSprite::PlaceEmptyPicture(const sPixelFormat* format, int imageCount) {
    const int w = m_fullWidth, h = m_fullHeight * std::max(imageCount, 1);
    ReplaceFrames(1);
    if (CBaseTexture* t = grFindOrCreateTexture(m_file.c_str(), w, h, format, true)) {
        sSpriteFrame& f = m_frames[0];
        f.Grow(1);
        f.parts[0].srcX1 = uint16_t(w);
        f.parts[0].srcY1 = uint16_t(h);
        f.parts[0].SetTexture(t);
    } else {
        grPackIntoAtlas(this, 0, 0, format, 0, 0, w, h, 1, 1, true);
    }
    if (m_frames.empty() || m_frames[0].count == 0) return false;
    for (int i = 0; i < m_frames[0].count; ++i)
        if (!m_frames[0].parts[i].texture) return false;
    return true;
}

void CBaseSprite::LoadImageFile() {
    cFileImage* image = nullptr;
    cFileImage* alpha = nullptr;
    if (grLoadImagePair(m_file.c_str(), m_alphaFile.c_str(), &image, &alpha) != 0) {
        sysMessageBox(m_file.c_str(), "file not found", 0);
        return;
    }
    cFileImage* sized = image ? image : alpha;
    m_width = m_fullWidth = int16_t(sized->GetWidth());
    m_height = m_fullHeight = int16_t(sized->GetHeight());
    const int bits = sized->m_bitsPerPixel;
    const sPixelFormat* format =
        grGetTextureFormat(bits, alpha != nullptr || bits == 32, image && image->TestFlags(IMG_COLOR_KEY));
    PlaceEmptyPicture(format, sized->m_imageCount);
    if (image && image->m_bitsPerPixel >= 24 && format->bytesPerPixel < 3)
        image->Dither(format->bits[PIX_R], format->bits[PIX_G], format->bits[PIX_B]);
    if (!m_frames.empty())
        for (int i = 0; i < m_frames[0].count; ++i) grCopyPartPixels(m_frames[0].parts[i], image, alpha);
    delete image;
    delete alpha;
}
