#pragma once
// Textures that can be made again from their sources, in one list ordered
// by last use: atlas pages (freed by unloading the sprites on them) and
// regular textures (one picture file each, found by file name). The cache
// can be held under a byte limit; the limit is 0 (none) unless
// grReadTextureCacheSettings is called, which nothing does. Main thread
// only.

#include "engine/core/gstring.h"
#include "engine/graphics/texture.h"

class CCachedTexture;

// A list linked through its items; the head is the least recently used.
template <class T>
struct gDblList {
    T* head = nullptr;
    T* tail = nullptr;

    void Append(T* item) {
        item->m_prev = tail;
        item->m_next = nullptr;
        (tail ? tail->m_next : head) = item;
        tail = item;
    }
    void Unlink(T* item) {
        (item->m_prev ? item->m_prev->m_next : head) = item->m_next;
        (item->m_next ? item->m_next->m_prev : tail) = item->m_prev;
        item->m_prev = item->m_next = nullptr;
    }
};

extern gDblList<CCachedTexture> g_grTextureCache;

class CCachedTexture : public CBaseTexture {
public:
    // Enters the cache at the most recently used end.
    CCachedTexture(int width, int height, const sPixelFormat* format);
    // Leaves the cache.
    ~CCachedTexture() override;
    bool IsSurface() const override { return false; }
    virtual bool IsAtlas() const { return true; }
    // Marks the texture as just used.
    void Load() override { Touch(); }
    int GetMemorySize() override;
    void Touch();

    CCachedTexture* m_next = nullptr;
    CCachedTexture* m_prev = nullptr;
};

// A page into which parts of many sprites are packed.
class CSoftwareAtlasTexture : public CCachedTexture {
public:
    using CCachedTexture::CCachedTexture;
};

// A texture made from one picture file.
class CRegularTexture : public CCachedTexture {
public:
    CRegularTexture(int width, int height, const sPixelFormat* format, const char* file);
    bool IsAtlas() const override { return false; }
    // Reads the picture (and its "_name.tga" alpha mask) into the texture
    // when not loaded.
    void Load() override;
    // The pixels count as stale; the device texture is kept.
    void Unload() override;
    int GetMemorySize() override;
    bool IsNamed(int hash, const char* file) override;
    // The creator fills the pixels itself: Load reads nothing.
    void MarkLoaded() override { m_isLoaded = true; }

    gString m_fileName;
    int m_nameHash;
    bool m_isLoaded = false;
    // The picture's size inside the texture, which may have been grown to
    // powers of two; 0 when unknown (the whole texture).
    int m_imageWidth = 0, m_imageHeight = 0;
};

// Cache limits in bytes (0: no limit) and whether the limit is loose.
extern int g_texCacheLimit;
extern int g_texCacheGap;
extern int g_texCacheLoose;

// Statistics, reported and zeroed by DbgTextureStats.
struct grTextureStats {
    int spriteLoads = 0, spriteReleases = 0;
    int textureCreates = 0, textureDeletes = 0;
    int calls = 0;
};
extern grTextureStats g_grTextureStats;

// A new page of the texture table, holding its device texture (no cell map
// yet); null when the device refuses the size.
CSoftwareAtlasTexture* grNewAtlasTexture(int width, int height, const sPixelFormat* format);
// The first texture named file and, unless width or height is 0, of that
// size and format.
CBaseTexture* grFindTexture(const char* file, int width, int height, const sPixelFormat* format);
// The texture found, or a new regular texture; neither carries a count for
// the caller, who adds one when it keeps it. Null when the device refuses
// the size.
CBaseTexture* grFindOrCreateTexture(const char* file, int width, int height, const sPixelFormat* format,
                                    bool filledByCaller);
// Sets *a and *b to 0 (either may be null); the bytes of the cache.
int grGetTextureCacheSize(int* a, int* b);
bool grTextureCacheActive();
// Back under the limit, with the gap to spare.
void grShrinkTextureCache();
// Frees at least amount bytes from the least recently used end.
void TexturesCleanup(int amount);
void grReadTextureCacheSettings();
void grTrimTextureCache();
void DbgTextureStats();
bool grFindOrphanedTexture();
float grTextureCacheUseRatio();
