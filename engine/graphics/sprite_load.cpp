// Sprite loading: a sprite made of one image file (and its optional alpha
// image) as one frame, or the frames of a description file whose parts
// come from picture files; the image search, frame file names, atlas
// packing and the sprite library.

#include "engine/graphics/sprite_load.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/ini.h"
#include "engine/core/debug_output.h"
#include "engine/core/mem.h"
#include "engine/core/message_box.h"
#include "engine/core/str.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/graph_font.h"
#include "engine/graphics/image.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture_cache.h"
#include "engine/graphics/xml_reader.h"

namespace {

// Turns a sprite's file into frames whose parts point at texels in textures. Load takes one of two
// ways: a description next to the file gives the frames and their rectangles, and each part goes
// through a loader that reuses a texture already known under its path; without one, the picture is
// decoded, laid out as empty parts and then copied in. On both ways a part needs its texture and
// rectangle before pixels are written, because the copy reads its target from the part. Regions
// that get no texture of their own are packed into shared pages with a border. The sprite library
// at the end registers sprites from an ini file and collects quality overrides that Load looks up.
bool EndsWith(const char* name, const char* ext) { return fileCheckExt(name, ext) != nullptr; }

// The names tried for a picture: the name itself (never a "pvr"), then its
// png, jpg and tga forms.
std::vector<std::string> ImageSearch(const char* name) {
    // The order is the order of preference: "a.tga" gives a.tga, a.png, a.jpg, while "a.pvr" gives
    // only the three replaced forms.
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

// A locked rectangle of a texture. bits addresses texel (x, y) and not the texture's corner, so
// texture coordinates must have x and y subtracted before they index it.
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
    // Makes the target relative to the lock: with the lock starting at texel 63, a part at texel
    // 64 is written to column 1.
    const int dx = tx - l.x, dy = ty - l.y, bpp = f.bytesPerPixel;
    if (image) {
        image->BlitColor(sx, sy, w, h, l.bits, dx, dy, 0, bpp, l.pitch, f.bits[PIX_R], f.bits[PIX_G], f.bits[PIX_B],
                         f.bits[PIX_A], f.shift[PIX_R], f.shift[PIX_G], f.shift[PIX_B], f.shift[PIX_A]);
    } else {
        // The whole pixel is stored, alpha bits included, so this has to come before the alpha
        // step below, which would otherwise be overwritten.
        const uint32_t white = pixPack(f, 255, 255, 255, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixStore(l.bits + size_t(dy + y) * l.pitch + size_t(dx + x) * bpp, white, bpp);
    }
    // An alpha image wins over a colour key; the key is used only when there is no alpha image.
    if (alpha)
        alpha->BlitAlpha(sx, sy, w, h, l.bits, dx, dy, 0, bpp, l.pitch, f.bits[PIX_A], f.shift[PIX_A]);
    else if (image && image->TestFlags(IMG_COLOR_KEY))
        image->BlitKeyAlpha(sx, sy, w, h, l.bits, dx, dy, 0, bpp, l.pitch, f.bits[PIX_A], f.shift[PIX_A]);
}

}  // namespace

// Decodes one file, with its extension replaced when ext is given. The caller owns the image and
// deletes it. Null stands alike for a missing or empty file, an unknown type and data that does
// not decode, so a caller can simply try the next name.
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

// Builds the default alpha name: "ui/a.png" gives "ui/_a.tga". An empty file name, or one ending
// in a separator, gives an empty result, which grLoadImageFile then turns into null.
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

// Returns 0 when at least one of the two images was read, and 1 otherwise. The main image may be
// null on success, so callers take sizes from whichever exists. Both images belong to the caller.
int grLoadImagePair(const char* file, const char* alphaFile, cFileImage** image, cFileImage** alpha) {
    *image = *alpha = nullptr;
    if (!file || !*file) return 1;
    // The first name that decodes wins, not the first that exists, so a damaged png still falls
    // through to the jpg.
    for (const std::string& name : ImageSearch(file))
        if ((*image = grLoadImageFile(name.c_str(), nullptr))) break;
    // A 32-bit picture is taken to carry its own alpha, so no alpha image is looked for, even when
    // alphaFile names one.
    if (*image && (*image)->m_bitsPerPixel == 32) return 0;
    char derived[1024];
    if (alphaFile && *alphaFile)
        strCopyN(derived, alphaFile, int(sizeof derived));
    else
        grAlphaImageName(file, derived, int(sizeof derived));
    *alpha = grLoadImageFile(derived, nullptr);
    if (!*alpha) return *image ? 0 : 1;
    // Both images are later read with the same coordinates, so their sizes must agree. On a
    // mismatch the alpha image is dropped and the picture is used alone, still as a success.
    if (*image && ((*image)->GetWidth() != (*alpha)->GetWidth() || (*image)->GetHeight() != (*alpha)->GetHeight())) {
        sysMessageBox(file, "size of texture != size of alpha", 0);
        delete *alpha;
        *alpha = nullptr;
    }
    return 0;
}

// Tests for existence only and decodes nothing, so the name found can differ from the one
// grLoadImagePair ends up using. found is left untouched when the result is false.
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

// Places a region of the picture as one or more parts of the sprite's frame; pixels are not
// written here. A region too large for one page is cut into tiles, and each smaller tile comes
// back through this function. index is passed on only when the region stays whole; tiles use -1.
// There is no result, so callers must look at the frame's parts to see whether it worked.
void grPackIntoAtlas(CBaseSprite* sprite, int frame, int index, const sPixelFormat* format, int x0, int y0, int x1,
                     int y1, int padX, int padY, bool markCells) {
    const int side = g_grMaxTextureSize;
    // The border takes room on both sides: a 256 page with a border of 1 holds at most 254 texels
    // of picture each way.
    const int stepX = side - 2 * padX, stepY = side - 2 * padY;
    const int w = x1 - x0, h = y1 - y0;
    // A step of zero or less would keep the tile loops below from ever advancing.
    if (!sprite || !format || stepX <= 0 || stepY <= 0 || w <= 0 || h <= 0) return;
    if (w > stepX || h > stepY) {
        // With steps of 254, a 600x300 region gives columns of 254, 254 and 92 and rows of 254 and
        // 46: two full tiles and four smaller ones.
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
                    // A tile is at most one step in each direction, so this call cannot split
                    // again and the recursion is one level deep.
                    grPackIntoAtlas(sprite, frame, -1, format, ax, ay, ax + tw, ay + th, padX, padY, markCells);
                }
            }
        return;
    }
    // Pages are tried in table order and the first that accepts the part ends the search. Pages
    // without a cell map are passed over, which keeps full tiles and own pages from being shared.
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
    // The map must exist before the part is placed, and it is also what lets later calls find this
    // page in the search above.
    page->m_slots.Create(side);
    if (!page->PlacePart(frame, index, sprite, format, x0, y0, x1, y1, padX, padY, markCells)) {
        // No part holds a count on the page yet, so one is taken first for Release to bring it to
        // 0.
        page->AddRef();
        page->Release();  // nothing on it: destroyed
    }
}

// Gives the region a page of exactly its size, with no border and no cell map, so grPackIntoAtlas
// puts nothing else on it unless grSetupAtlasCells is called for it.
void grPlaceInOwnPage(CBaseSprite* sprite, int frame, int index, const sPixelFormat* format, int x0, int y0, int x1,
                      int y1) {
    if (!sprite || !format) return;
    CSoftwareAtlasTexture* page = grNewAtlasTexture(x1 - x0, y1 - y0, format);
    if (page && !page->PlacePart(frame, index, sprite, format, x0, y0, x1, y1, 0, 0, false)) {
        page->AddRef();
        page->Release();
    }
}

// Gives the page a cell map, which makes it a candidate in the search of grPackIntoAtlas for other
// parts of the same format.
void grSetupAtlasCells(CBaseTexture* page) {
    if (page && !page->IsSurface()) page->m_slots.Create(page->m_width);
}

// Writes a part's texels and its border from the decoded images. dstX and dstY serve as the
// position in the picture too, so this must run while they still hold the layout position, before
// a description replaces them.
void grCopyPartPixels(const sSpritePart& part, cFileImage* image, cFileImage* alpha) {
    CBaseTexture* t = part.texture;
    cFileImage* sized = image ? image : alpha;
    if (!t || !t->m_format || !sized) return;
    const int pw = part.srcX1 - part.srcX0, ph = part.srcY1 - part.srcY0;
    const int padX = part.padX, padY = part.padY;
    if (pw <= 0 || ph <= 0) return;
    // The lock covers the border as well: a part 100 wide at texel 1 with a border of 1 locks 102
    // texels from 0.
    const plat::Rect rect{part.srcX0 - padX, part.srcY0 - padY, pw + 2 * padX, ph + 2 * padY};
    LockedPart l;
    l.bits = static_cast<uint8_t*>(t->Lock(&l.pitch, &rect));
    if (!l.bits) return;
    l.x = rect.x;
    l.y = rect.y;
    const sPixelFormat& f = *t->m_format;
    const int W = sized->GetWidth(), H = sized->GetHeight();
    // Keeps border reads inside the picture. For a tile at column 0 the left border reads column
    // -1, clamped to 0, so the edge repeats; for a tile at column 254 it reads 253, the true
    // neighbour.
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
    // The strips above cover only the part's own rows and columns, so the corners are filled texel
    // by texel: four of them for a border of 1.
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
    // m_fullHeight is the height of one picture: 64x32 with three pictures needs a 64x96 texture.
    // A count of 0 is treated as 1.
    const int w = m_fullWidth, h = m_fullHeight * std::max(imageCount, 1);
    ReplaceFrames(1);
    // The texture is found or made under m_file; null means that none could be had at this size,
    // and the picture goes to atlas pages instead.
    if (CBaseTexture* t = grFindOrCreateTexture(m_file.c_str(), w, h, format, true)) {
        sSpriteFrame& f = m_frames[0];
        f.Grow(1);
        f.parts[0].srcX1 = uint16_t(w);
        f.parts[0].srcY1 = uint16_t(h);
        f.parts[0].SetTexture(t);
    } else {
        grPackIntoAtlas(this, 0, 0, format, 0, 0, w, h, 1, 1, true);
    }
    // grPackIntoAtlas reports nothing, so failure shows only as a frame without parts or a part
    // without a texture.
    if (m_frames.empty() || m_frames[0].count == 0) return false;
    for (int i = 0; i < m_frames[0].count; ++i)
        if (!m_frames[0].parts[i].texture) return false;
    return true;
}

// When neither image can be read, a message is shown and the size stays as it was, which for a new
// sprite is 0x0.
void CBaseSprite::LoadImageFile() {
    cFileImage* image = nullptr;
    cFileImage* alpha = nullptr;
    if (grLoadImagePair(m_file.c_str(), m_alphaFile.c_str(), &image, &alpha) != 0) {
        sysMessageBox(m_file.c_str(), "file not found", 0);
        return;
    }
    cFileImage* sized = image ? image : alpha;
    // The height of a frame starts as that of the whole picture; SetFrames divides it later.
    m_width = m_fullWidth = int16_t(sized->GetWidth());
    m_height = m_fullHeight = int16_t(sized->GetHeight());
    const int bits = sized->m_bitsPerPixel;
    const sPixelFormat* format =
        grGetTextureFormat(bits, alpha != nullptr || bits == 32, image && image->TestFlags(IMG_COLOR_KEY));
    PlaceEmptyPicture(format, sized->m_imageCount);
    // A picture of 24 bits or more going into a format under 3 bytes per pixel is dithered to that
    // format's channel widths. This has to come before the copy, which reads the image.
    if (image && image->m_bitsPerPixel >= 24 && format->bytesPerPixel < 3)
        image->Dither(format->bits[PIX_R], format->bits[PIX_G], format->bits[PIX_B]);
    // The layout may have cut the picture into several parts; each copies its own region from the
    // same images.
    if (!m_frames.empty())
        for (int i = 0; i < m_frames[0].count; ++i) grCopyPartPixels(m_frames[0].parts[i], image, alpha);
    delete image;
    delete alpha;
}

// --- loading ---

void CBaseSprite::Load(int quality) {
    // Makes Load harmless to repeat; to read the file again, the sprite must be unloaded first.
    if (m_loaded) return;
    // The first entry with the sprite's key hash replaces the caller's quality. Overrides are read
    // only here, so one added later has no effect until the next load.
    for (const sSpriteQualityOverride& o : g_grSpriteQualityOverrides)
        if (o.hash == m_hash) {
            quality = o.quality;
            break;
        }
    m_quality = quality;
    char description[1024];
    fileReplaceExt(m_file.c_str(), "xml", description, int(sizeof description));
    gXmlReader xml;
    // "ui/a.png" is loaded from "ui/a.xml" when that can be read, even if the picture exists as
    // well. A pvr name goes straight to the picture.
    if (!EndsWith(m_file.c_str(), "pvr") && xml.Load(description) > 0)
        LoadDescription(xml);
    else
        LoadImageFile();
    // Set even when no file was found, so that the failed read and its message are not repeated on
    // each use.
    m_loaded = true;
    ++g_grTextureStats.spriteLoads;
    if (grTextureCacheActive()) grShrinkTextureCache();
}

void CBaseSprite::LoadOrDefer(int quality) {
    // Needed first, since Load returns at once for a loaded sprite.
    Unload();
    if (m_file.IsEmpty()) return;
    if (grTextureCacheActive() && ProbeSize()) {
        // The quality is kept for the load on first use, which takes it from m_quality.
        m_quality = quality;
        return;
    }
    Load(quality);
}

namespace {

// The part elements of every frame element, in order.
template <class F>
void ForEachPart(const gXmlReader& xml, F f) {
    for (int i = 0; i < xml.childCount; ++i) {
        const gXmlElement& frame = xml.children[i];
        for (int j = 0; j < frame.childCount; ++j) f(i, j, frame.children[j]);
    }
}

// Frame period of a description: the sprite's own when it has one, else
// the frames times the root's time of one frame.
int DescriptionPeriod(const CBaseSprite& s, const gXmlReader& xml) {
    if (s.m_framePeriod != 0) return s.m_framePeriod;
    // Eight frames with a time of 100 give a period of 800. The product is taken in 64 bits and
    // clamped, so large values from the file cannot overflow.
    return int(std::clamp<int64_t>(int64_t(xml.childCount) * xml.GetInt(xml, 3), INT32_MIN, INT32_MAX));
}

}  // namespace

// One part with an eleventh token other than "0" switches the whole description to numbered files;
// in a description with "0" and "1", the parts marked "0" then read the file ending in _00.
bool grDescriptionUsesFrameFiles(const gXmlReader& xml) {
    bool numbered = false;
    ForEachPart(xml, [&](int, int, const gXmlElement& part) {
        if (part.tokenCount == 11 && xml.GetText(part, 10) != "0") numbered = true;
    });
    return numbered;
}

void CBaseSprite::LoadDescription(const gXmlReader& xml) {
    // Creates the empty frames that the loop below fills, so it has to come first.
    SetFrames(DescriptionPeriod(*this, xml), xml.childCount);
    const bool numbered = grDescriptionUsesFrameFiles(xml);
    std::string folder;
    {
        char buf[1024];
        if (filePathFolderPart(m_file.c_str(), buf, int(sizeof buf))) folder = buf;
    }
    // These carry over from part to part and across frames. With the tokens 1, 1, 2 the second
    // part takes the first one's texture directly and only the third goes to the loader. current
    // holds no count of its own; the parts that use the texture keep it alive.
    CBaseTexture* current = nullptr;
    std::string lastToken;
    int baseX = 0, baseY = 0;
    for (int f = 0; f < xml.childCount && f < int(m_frames.size()); ++f) {
        const gXmlElement& frameElement = xml.children[f];
        sSpriteFrame& frame = m_frames[size_t(f)];
        frame.Grow(frameElement.childCount);
        for (int j = 0; j < frameElement.childCount; ++j) {
            const gXmlElement& e = frameElement.children[j];
            sSpritePart& part = frame.parts[j];
            // Only a size still at 0 is filled in, so the first part with a value decides and a
            // size known from before stays.
            if (m_width == 0) m_width = m_fullWidth = int16_t(xml.GetInt(e, 8));
            if (m_height == 0) m_height = m_fullHeight = int16_t(xml.GetInt(e, 9));
            const std::string token = xml.GetText(e, 10);
            if (!current || lastToken.empty() || strICmp(token.c_str(), lastToken.c_str()) != 0) {
                // A token starting with '@' names a picture relative to the sprite's folder, with
                // its separators turned into '/'.
                if (!token.empty() && token[0] == '@') {
                    gString joined;
                    filePathJoin(&joined, gString(folder.c_str()), gString(token.c_str() + 1));
                    std::string path = joined.c_str();
                    std::replace(path.begin(), path.end(), '\\', '/');
                    grLoadPartFile(path.c_str(), &part, true);
                } else {
                    // With numbered files, "ui/a.png" and token 12 give "ui/a_12.png"; otherwise
                    // the sprite's own file is used.
                    const std::string path =
                        numbered ? grFrameFileName(m_file.c_str(), std::atoi(token.c_str())) : m_file.c_str();
                    if (!grLoadPartFile(path.c_str(), &part, true)) sysMessageBox(m_file.c_str(), "file not found", 0);
                }
                // Must be read before the rectangle is replaced below: the description's
                // coordinates count from the loaded part's corner, and later parts with the same
                // token reuse this base.
                baseX = part.srcX0;
                baseY = part.srcY0;
                current = part.texture;
            } else {
                part.SetTexture(current);
            }
            lastToken = token;
            // Texel coordinates are 16 bits; the sums are taken wider first.
            const int64_t x = int64_t(baseX) + xml.GetInt(e, 1), y = int64_t(baseY) + xml.GetInt(e, 2);
            const int64_t w = xml.GetInt(e, 3), h = xml.GetInt(e, 4);
            // A negative width means mirrored, with x as the right edge: x 40 and width -16 give
            // columns 24 to 40 and flipX 1. The stored rectangle thus runs from low to high; the
            // height works the same way.
            part.flipX = w < 0;
            part.srcX0 = uint16_t(w < 0 ? x + w : x);
            part.srcX1 = uint16_t(w < 0 ? x : x + w);
            part.flipY = h < 0;
            part.srcY0 = uint16_t(h < 0 ? y + h : y);
            part.srcY1 = uint16_t(h < 0 ? y : y + h);
            part.dstX = int16_t(xml.GetInt(e, 6));
            part.dstY = int16_t(xml.GetInt(e, 7));
            // Reserves the part's cells, border included, so that grPackIntoAtlas does not give
            // them to another part.
            if (part.texture && part.texture->m_slots.HasMap()) {
                grPixelRect r;
                r.x0 = uint16_t(part.srcX0 - part.padX);
                r.y0 = uint16_t(part.srcY0 - part.padY);
                r.x1 = uint16_t(part.srcX1 + part.padX);
                r.y1 = uint16_t(part.srcY1 + part.padY);
                part.texture->m_slots.MarkUsed(r);
            }
        }
    }
}

bool CBaseSprite::ProbeSize() {
    char description[1024];
    fileReplaceExt(m_file.c_str(), "xml", description, int(sizeof description));
    gXmlReader xml;
    if (!EndsWith(m_file.c_str(), "jpg") && !EndsWith(m_file.c_str(), "pvr") && xml.Load(description) > 0) {
        // Makes the frames without loading any texture.
        SetFrames(DescriptionPeriod(*this, xml), xml.childCount);
        // The size is that of the first part of the first frame.
        const gXmlElement* first = xml.childCount > 0 && xml.children[0].childCount > 0 ? &xml.children[0].children[0]
                                                                                        : nullptr;
        if (first && m_width == 0) m_width = m_fullWidth = int16_t(xml.GetInt(*first, 8));
        if (first && m_height == 0) m_height = m_fullHeight = int16_t(xml.GetInt(*first, 9));
        return true;
    }
    char found[1024];
    // grReadImageSize clears both values before it reads, so a failed read leaves the sprite at
    // 0x0.
    if (grFindImageFile(m_file.c_str(), found, int(sizeof found)) && grReadImageSize(found, &m_width, &m_height)) {
        m_fullWidth = m_width;
        m_fullHeight = m_height;
        SetFrames(0, 1);
        return true;
    }
    return false;
}

// --- part files ---

bool grReadImageSize(const char* name, int16_t* width, int16_t* height) {
    *width = *height = 0;
    cFileImage* image = name && *name ? imgCreateForFile(name) : nullptr;
    const bool ok = image && image->ReadInfo(name);
    if (ok) {
        *width = int16_t(image->GetWidth());
        *height = int16_t(image->GetHeight());
    }
    delete image;
    return ok;
}

// Starts at 2, so 1 gives 2, 100 gives 128 and 256 stays 256. The limit stops the shift before it
// would overflow an int.
static int PowerOfTwoAtLeast(int n) {
    int p = 2;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

// Gives the part the whole picture at path, from an existing texture or a newly filled one. The
// part's rectangle and position are set to the full picture; LoadDescription narrows them
// afterwards.
bool grLoadPartFile(const char* path, sSpritePart* part, bool allowGrow) {
    if (!path || !*path || !part) return false;
    // A texture already known under this path is shared and its pixels are not read again.
    if (CBaseTexture* found = grFindTexture(path, 0, 0, nullptr)) {
        // A grown texture is shown as far as its picture goes, not with
        // the padding of the growth.
        const auto* regular = dynamic_cast<CRegularTexture*>(found);
        const int w = regular && regular->m_imageWidth > 0 ? regular->m_imageWidth : found->m_width;
        const int h = regular && regular->m_imageHeight > 0 ? regular->m_imageHeight : found->m_height;
        part->srcX0 = part->srcY0 = 0;
        part->srcX1 = uint16_t(w);
        part->srcY1 = uint16_t(h);
        part->dstX = part->dstY = 0;
        part->SetTexture(found);
        return true;
    }
    cFileImage* image = nullptr;
    cFileImage* alpha = nullptr;
    if (grLoadImagePair(path, "", &image, &alpha) != 0) return false;
    cFileImage* sized = image ? image : alpha;
    const int w = sized->GetWidth(), h = sized->GetHeight();
    const sPixelFormat* format = grGetTextureFormat(sized->m_bitsPerPixel, sized->m_bitsPerPixel == 32 || alpha,
                                                    image && image->TestFlags(IMG_COLOR_KEY));
    CBaseTexture* texture = grFindOrCreateTexture(path, w, h, format, true);
    // The exact size is tried first. If that is refused, 100x60 becomes 128x64 and the picture
    // fills only the top-left corner.
    if (!texture && allowGrow) {
        const int gw = PowerOfTwoAtLeast(w), gh = PowerOfTwoAtLeast(h);
        texture = grFindOrCreateTexture(path, gw, gh, format, true);
        if (texture) logInfo("Growing regular texture '%s' size from %dx%d to %dx%d", path, w, h, gw, gh);
    }
    if (texture) {
        if (auto* regular = dynamic_cast<CRegularTexture*>(texture)) {
            // Remembers the picture's true size, which the lookup at the top needs when a later
            // part shares a grown texture.
            regular->m_imageWidth = w;
            regular->m_imageHeight = h;
        }
        part->padX = part->padY = 0;
        part->srcX0 = part->srcY0 = 0;
        part->srcX1 = uint16_t(w);
        part->srcY1 = uint16_t(h);
        part->dstX = part->dstY = 0;
        // Must come before grCopyPartPixels, which writes to the part's texture. The part's count
        // also keeps the texture alive.
        part->SetTexture(texture);
        if (image && image->m_bitsPerPixel >= 24 && format->bytesPerPixel < 3)
            image->Dither(format->bits[PIX_R], format->bits[PIX_G], format->bits[PIX_B]);
        grCopyPartPixels(*part, image, alpha);
    }
    delete image;
    delete alpha;
    return part->texture != nullptr;
}

std::string grFrameFileName(const char* file, int n) {
    const std::string path(file ? file : "");
    // The dot is searched for in the name part only, so a dot in a folder name is not taken for an
    // extension.
    const char* name = filePathNamePart(path.c_str());
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    const std::string ext = dot ? std::string(dot) : std::string();
    // A path whose only '.' is its first character keeps it in the base.
    std::string base = path.substr(0, path.size() - ext.size());
    if (base.empty()) base = path;
    // Just the last two digits are used and the sign is dropped: 7 gives _07, 123 gives _23 and -5
    // gives _05.
    const int tens = (n / 10) % 10, ones = n % 10;
    char digits[8];
    std::snprintf(digits, sizeof digits, "_%d%d", tens < 0 ? -tens : tens, ones < 0 ? -ones : ones);
    return base + digits + ext;
}

// --- the sprite library ---

void grLoadSpriteLibrary(const char* iniFile) {
    if (!iniFile || !*iniFile) return;
    const gFileName file(iniFile);
    // The names lie one after another, each ended by a zero, and an empty name ends the list.
    std::vector<char> names(32768);
    iniGetSectionNames(&file, names.data(), int(names.size()));
    for (const char* section = names.data(); *section; section += std::strlen(section) + 1) {
        char name[256], alphaName[256];
        strCopyN(name, iniGetString(&file, section, "name", ""), int(sizeof name));
        strCopyN(alphaName, iniGetString(&file, section, "alpha", ""), int(sizeof alphaName));
        const int font = iniGetInt(&file, section, "font", 0);
        const int quality = iniGetInt(&file, section, "quality", 0);
        // Such a section creates no sprite; it only sets the quality for the sprite whose key
        // equals the section name.
        if (font == 2) {
            g_grSpriteQualityOverrides.push_back({quality, spriteKeyHash(section)});
            continue;
        }
        CBaseSprite* sprite = grRegisterSprite(font ? new CGraphFont : new CBaseSprite, section, name, alphaName,
                                               quality);
        const int length = iniGetInt(&file, section, "length", 0), time = iniGetInt(&file, section, "time", 0);
        if (sprite && length != 0 && time != 0) {
            // The size and frame count must be known before length can be checked against them.
            sprite->Reload();
            // The frames split the picture's rows, so a count beyond its
            // height is a damaged entry, never an allocation size.
            const bool fits = length > 0 && length <= kImageMaxSide &&
                              (length == sprite->GetFrameCount() || length <= sprite->m_fullHeight);
            // For a picture of 32 rows, a length of 32 gives frames one row high, while 40 is
            // refused unless the sprite already has 40 frames.
            if (fits)
                sprite->SetFrames(time, length);
            else
                grLogWarning("Sprite library %s: [%s] length=%d does not fit a picture of %d rows", iniFile, section,
                             length, int(sprite->m_fullHeight));
        }
    }
}
