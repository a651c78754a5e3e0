// The texture cache: the list of textures by last use, regular textures
// made from picture files, and the limit that unloads the least recently
// used ones.

#include "engine/graphics/texture_cache.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/core/message_box.h"
#include "engine/core/settings.h"
#include "engine/graphics/image.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_load.h"

// Runs from the least recently used texture at the head to the most recently used at the end.
gDblList<CCachedTexture> g_grTextureCache;
// In bytes, as is the gap; 0 means no limit. The gap is freed on top of the excess, so that the
// next load does not at once exceed the limit again.
int g_texCacheLimit = 0;
int g_texCacheGap = 2097152;
int g_texCacheLoose = 0;
grTextureStats g_grTextureStats;

namespace {

// Cache sizes are counted by alpha alone, not by bytesPerPixel: a 256x256 texture counts 262144
// bytes with alpha bits and 196608 without.
int TexelBytes(const sPixelFormat* f) { return f && f->bits[PIX_A] > 0 ? 4 : 3; }

}  // namespace

// --- cached textures ---

CCachedTexture::CCachedTexture(int width, int height, const sPixelFormat* format)
    : CBaseTexture(width, height, format) {
    g_grTextureCache.Append(this);
}

CCachedTexture::~CCachedTexture() { g_grTextureCache.Unlink(this); }

// Moves the texture to the end of the list, which makes it the last candidate for TexturesCleanup.
void CCachedTexture::Touch() {
    g_grTextureCache.Unlink(this);
    g_grTextureCache.Append(this);
}

int CCachedTexture::GetMemorySize() { return int(m_width) * int(m_height) * TexelBytes(m_format); }

CRegularTexture::CRegularTexture(int width, int height, const sPixelFormat* format, const char* file)
    : CCachedTexture(width, height, format), m_fileName(file ? file : ""), m_nameHash(int(spriteKeyHash(file))) {}

void CRegularTexture::Load() {
    if (m_isLoaded) return;
    char mask[1024];
    grAlphaImageName(m_fileName.c_str(), mask, int(sizeof mask));
    cFileImage* image = nullptr;
    cFileImage* alpha = nullptr;
    // The result is also 0 when only the alpha image was found, so image is checked separately.
    if (grLoadImagePair(m_fileName.c_str(), mask, &image, &alpha) != 0 || !image) {
        // Without a picture there is nothing to copy: the texture stays
        // unloaded and keeps its old pixels.
        sysMessageBox(m_fileName.c_str(), "file not found", 0);
        delete image;
        delete alpha;
        return;
    }
    int pitch = 0;
    if (void* bits = Lock(&pitch)) {
        const sPixelFormat& f = *m_format;
        // A texture grown to powers of two is larger than its picture.
        const int w = std::min<int>(m_width, image->GetWidth()), h = std::min<int>(m_height, image->GetHeight());
        // Only the overlap is written: a 100x60 picture in a 128x64 texture fills 100x60 texels.
        // Alpha follows in a second pass because BlitColor is given the alpha field too; a
        // separate alpha image takes precedence over the colour key.
        image->BlitColor(0, 0, w, h, bits, 0, 0, 0, f.bytesPerPixel, pitch, f.bits[0], f.bits[1], f.bits[2],
                         f.bits[3], f.shift[0], f.shift[1], f.shift[2], f.shift[3]);
        if (alpha)
            alpha->BlitAlpha(0, 0, w, h, bits, 0, 0, 0, f.bytesPerPixel, pitch, f.bits[3], f.shift[3]);
        else if (image->TestFlags(IMG_COLOR_KEY))
            image->BlitKeyAlpha(0, 0, w, h, bits, 0, 0, 0, f.bytesPerPixel, pitch, f.bits[3], f.shift[3]);
        Unlock();
    }
    delete image;
    delete alpha;
    ++CBaseTexture::s_created;
    // The flag must be set before the shrink, or this texture would count as 0 bytes. Touch also
    // comes first, so that older textures are unloaded before this one.
    m_isLoaded = true;
    Touch();
    if (grTextureCacheActive()) grShrinkTextureCache();
}

// Clearing the flag makes GetMemorySize report 0 and lets the next Load read the file again. The
// wrapper stays in the table, so grFindTexture still finds it.
void CRegularTexture::Unload() {
    if (!m_isLoaded) return;
    ++CBaseTexture::s_deleted;
    m_isLoaded = false;
}

int CRegularTexture::GetMemorySize() { return m_isLoaded ? CCachedTexture::GetMemorySize() : 0; }

bool CRegularTexture::IsNamed(int hash, const char* file) {
    // The hash rules out most names cheaply; the path comparison then settles hash collisions.
    return hash == m_nameHash && filePathCompare(file, m_fileName.c_str()) == 0;
}

// --- finding and making ---

CSoftwareAtlasTexture* grNewAtlasTexture(int width, int height, const sPixelFormat* format) {
    std::unique_ptr<plat::Texture> texture = grCreateDeviceTexture(width, height, format);
    if (!texture) return nullptr;
    auto* page = new CSoftwareAtlasTexture(width, height, format);
    g_grTextureTable.Add(page);
    page->HoldTexture(std::move(texture));
    return page;
}

CBaseTexture* grFindTexture(const char* file, int width, int height, const sPixelFormat* format) {
    if (!file) return nullptr;
    const int hash = int(spriteKeyHash(file));
    for (int i = 0; i < g_grTextureTable.count; ++i) {
        CBaseTexture* t = g_grTextureTable[i];
        if (!t || !t->IsNamed(hash, file)) continue;
        // A width or height of 0 accepts the first texture of that name, whatever its size and
        // format.
        if (width == 0 || height == 0) return t;
        if (t->m_width == width && t->m_height == height && t->m_format && format &&
            t->m_format->format == format->format)
            return t;
    }
    return nullptr;
}

CBaseTexture* grFindOrCreateTexture(const char* file, int width, int height, const sPixelFormat* format,
                                    bool filledByCaller) {
    if (CBaseTexture* found = grFindTexture(file, width, height, format)) return found;
    // The device texture is made before the wrapper, so a refused size or format leaves nothing in
    // the table or the cache list.
    std::unique_ptr<plat::Texture> texture = grCreateDeviceTexture(width, height, format);
    if (!texture) return nullptr;
    auto* t = new CRegularTexture(width, height, format, file);
    if (filledByCaller) t->MarkLoaded();
    g_grTextureTable.Add(t);
    t->HoldTexture(std::move(texture));
    return t;
}

// --- size and limits ---

int grGetTextureCacheSize(int* a, int* b) {
    if (a) *a = 0;
    if (b) *b = 0;
    int size = 0;
    for (CCachedTexture* t = g_grTextureCache.head; t; t = t->m_next) size += t->GetMemorySize();
    return size;
}

// The loose setting only stops callers that ask here, such as CRegularTexture::Load;
// grShrinkTextureCache itself looks at the limit alone.
bool grTextureCacheActive() { return g_texCacheLimit != 0 && !g_texCacheLoose; }

void grShrinkTextureCache() {
    if (g_texCacheLimit == 0) return;
    const int size = grGetTextureCacheSize(nullptr, nullptr);
    if (size <= g_texCacheLimit) return;
    // With 70 MB in use, a limit of 64 and a gap of 2, the amount is 8 MB, which aims at 62.
    TexturesCleanup(size - g_texCacheLimit + g_texCacheGap);
    if (grGetTextureCacheSize(nullptr, nullptr) > g_texCacheLimit) std::printf("AAA! Cannot shrink texture cache!!\n");
}

// Walks from the least recently used end until amount is covered. Regular textures are unloaded on
// the spot, while atlas pages are only queued: unloading their sprites can destroy pages, which
// would break the list walk.
void TexturesCleanup(int amount) {
    std::vector<CCachedTexture*> queued;  // most recently queued first
    int released = 0;
    for (CCachedTexture* t = g_grTextureCache.head; t && amount > 0;) {
        CCachedTexture* next = t->m_next;
        // Subtracted before Unload, after which a regular texture reports 0 bytes.
        amount -= t->GetMemorySize();
        if (!t->IsAtlas()) {
            t->Unload();
            ++released;
        } else {
            queued.insert(queued.begin(), t);
        }
        t = next;
    }
    logInfo("TexturesCleanup: Queued sprites %d; Released textures %d", int(queued.size()), released);
    if (queued.empty()) return;
    int pages = 0;
    for (CCachedTexture* page : queued) {
        // Unloading the last sprite on a page destroys the page: the pages
        // still queued are looked up again first.
        bool alive = false;
        // Compares addresses only, so a page that is already destroyed is never dereferenced.
        for (int i = 0; i < g_grTextureTable.count && !alive; ++i) alive = g_grTextureTable[i] == page;
        if (alive) g_grSpriteTable.UnloadUsing(page);
        ++pages;
    }
    logInfo("TexturesCleanup: Released sprites: %d", pages);
}

void grReadTextureCacheSettings() {
    // The settings are in units of 1048576 bytes; 2047 is the largest value whose product fits a
    // 32-bit int.
    g_texCacheLimit = cfgGetInt("engine", "TextureCacheLimit", nullptr, 0) * 1048576;
    g_texCacheGap = cfgGetInt("engine", "TextureCacheGap", nullptr, 2) * 1048576;
    g_texCacheLoose = cfgGetInt("engine", "TextureCacheLoose", nullptr, 0);
}

void grTrimTextureCache() {
    // Asks for whatever exceeds 5248000 bytes. A smaller cache gives a negative amount, and
    // TexturesCleanup then releases nothing.
    if (g_texCacheLimit) TexturesCleanup(grGetTextureCacheSize(nullptr, nullptr) - 5248000);
}

void DbgTextureStats() {
    grTextureStats& s = g_grTextureStats;
    if (s.spriteLoads || s.spriteReleases || CBaseTexture::s_created || CBaseTexture::s_deleted) {
        logInfo("Sprite: loads=%d, releases=%d\n", s.spriteLoads, s.spriteReleases);
        logInfo("Texture: creates=%d, deletes=%d\n", CBaseTexture::s_created, CBaseTexture::s_deleted);
        s.spriteLoads = s.spriteReleases = 0;
        CBaseTexture::s_created = CBaseTexture::s_deleted = 0;
    }
    // The size is logged on every eleventh call, since the counter must pass 10 before it restarts
    // at 0.
    if (++s.calls > 10) {
        s.calls = 0;
        logInfo("DbgTextureStats: Cache size=%.1f\n", grGetTextureCacheSize(nullptr, nullptr) / 1024.0 / 1024.0);
    }
}

bool grFindOrphanedTexture() {
    for (int i = 0; i < g_grTextureTable.count; ++i) {
        CBaseTexture* t = g_grTextureTable[i];
        if (t && g_grSpriteTable.CountUsing(t) == 0) {
            logWarning("Orphaned texture detected!");
            return true;
        }
    }
    return false;
}

float grTextureCacheUseRatio() {
    const int size = grGetTextureCacheSize(nullptr, nullptr);
    // An empty cache, or one whose textures all count 0 bytes, would otherwise divide by zero. The
    // result is users per byte: 3 users of 16384 bytes give about 0.00018.
    if (size <= 0) return 0.0f;
    int users = 0;
    for (CCachedTexture* t = g_grTextureCache.head; t; t = t->m_next) users += g_grSpriteTable.CountUsing(t);
    return float(users) / float(size);
}
