// Sprites, their frames and parts, the sprite table and its reference
// counts, and the path helpers that go with sprite names.

#include "engine/graphics/sprite.h"
#include "engine/core/globals.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug_output.h"
#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/resman.h"
#include "engine/graphics/texture_cache.h"

CBaseCounterManager g_grSpriteTable(200);
std::vector<sSpriteQualityOverride> g_grSpriteQualityOverrides;

namespace {
// Names the sprites still referenced, then deletes every sprite.
const bool g_spriteTableRow =
    sysRegisterGlobal(kGlobalSpriteTable, "sprite table", [] { g_grSpriteTable.DeleteAll(); });
const bool g_fontQualityRow = sysRegisterGlobal(kGlobalFontQualityList, "font-quality overrides",
                                                [] { std::vector<sSpriteQualityOverride>().swap(g_grSpriteQualityOverrides); });
}  // namespace

// --- parts and frames ---

void sSpritePart::SetTexture(CBaseTexture* t) {
    // Counting the new texture first keeps it alive when t is the one already held.
    if (t) t->AddRef();
    CBaseTexture* old = texture;
    texture = t;
    if (old) old->Release();
}

sSpriteFrame& sSpriteFrame::operator=(sSpriteFrame&& o) noexcept {
    if (this != &o) {
        Clear();
        parts = o.parts;
        count = o.count;
        o.parts = nullptr;
        o.count = 0;
    }
    return *this;
}

// Never shrinks. Growing moves the parts to a new array, so pointers and references into the old
// one are dead afterwards.
void sSpriteFrame::Grow(int n) {
    if (n <= count) return;
    auto* grown = new sSpritePart[size_t(n)];
    for (int i = 0; i < count; ++i) grown[i] = parts[i];  // the counts move with the parts
    delete[] parts;
    parts = grown;
    count = n;
}

void sSpriteFrame::Clear() {
    for (int i = 0; i < count; ++i) parts[i].SetTexture(nullptr);
    delete[] parts;
    parts = nullptr;
    count = 0;
}

// --- sprites ---

CBaseSprite::~CBaseSprite() { Unload(); }

void CBaseSprite::Reload() {
    if (m_loaded) return;
    Load(m_quality);
    // Unload empties the frame list, so the last split into frames is made again after each load.
    if (m_period >= 0 && m_frameCount >= 0) SetFrames(m_period, m_frameCount);
}

void CBaseSprite::Unload() {
    if (!m_loaded) return;
    // No queued draw may refer to the textures let go here.
    grFlush();
    for (sSpriteFrame& f : m_frames)
        for (int i = 0; i < f.count; ++i) {
            sSpritePart& p = f.parts[i];
            if (!p.texture) continue;
            grPixelRect r;
            // A part gives back its whole place on the page, padding included: columns 10 to 42
            // with a padX of 1 are released as 9 to 43.
            r.x0 = uint16_t(p.srcX0 - p.padX);
            r.y0 = uint16_t(p.srcY0 - p.padY);
            r.x1 = uint16_t(p.srcX1 + p.padX);
            r.y1 = uint16_t(p.srcY1 + p.padY);
            CBaseTexture* t = p.texture;
            // Cleared before the release so that emptying m_frames below cannot let go of the same
            // texture again.
            p.texture = nullptr;
            t->ReleasePart(r);
        }
    m_frames.clear();
    m_loaded = false;
    ++g_grTextureStats.spriteReleases;
}

void CBaseSprite::ReplaceFrames(int count) {
    // Clearing first makes every frame start empty; resize alone would keep the parts of the
    // frames that stay.
    m_frames.clear();
    m_frames.resize(size_t(count > 0 ? count : 0));
}

static gString FileKey(const char* text) {
    std::string s(text);
    if (s[0] != '/')
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return gString(s.c_str());
}

void CBaseSprite::SetNames(const char* name, const char* file, const char* alphaFile) {
    if (name && *name) m_name = gString(name);
    if (file && *file) m_file = FileKey(file);
    if (alphaFile && *alphaFile) m_alphaFile = FileKey(alphaFile);
    // Find tests this hash first, so it has to follow each change of key, or the sprite would no
    // longer be found. Null or empty arguments leave the earlier names.
    m_hash = spriteKeyHash(GetKey());
}

const char* CBaseSprite::GetKey() const { return m_name.IsEmpty() ? m_file.c_str() : m_name.c_str(); }

// Cuts the picture into count strips from top to bottom, one per frame. A part that crosses a
// border yields a piece in both frames. Period and count are stored first, so Reload can repeat
// the cut.
void CBaseSprite::SetFrames(int period, int count) {
    m_period = period;
    m_framePeriod = uint16_t(period);
    m_frameCount = count;
    if (count <= 0) {
        // No frames, and no division by the count.
        m_frames.clear();
        return;
    }
    if (m_frames.empty()) {
        ReplaceFrames(count);
        return;
    }
    if (int(m_frames.size()) == count) return;
    std::vector<sSpriteFrame> old = std::move(m_frames);
    ReplaceFrames(count);
    if (m_fullHeight % count != 0)
        logInfo("Warning: sprite height is not a multiple of frame count: %s", m_file.c_str());
    // A height of 50 in 3 frames gives 16.67, rounded to 17: the strips are 0 to 17, 17 to 34 and
    // 34 to 50, the last cut short at the picture's end.
    const int fh = int(std::nearbyint(double(m_fullHeight) / double(count)));
    m_height = int16_t(fh);
    for (int e = 0; e < count; ++e) {
        const int top = e * fh, b = std::min<int>(m_fullHeight, (e + 1) * fh);
        sSpriteFrame& frame = m_frames[size_t(e)];
        for (const sSpriteFrame& of : old)
            for (int i = 0; i < of.count; ++i) {
                const sSpritePart& p = of.parts[i];
                const int r = p.dstX + (p.srcX1 - p.srcX0), t = p.dstY + (p.srcY1 - p.srcY0);
                // Keeps parts whose rows dstY to t overlap the strip's rows top to b; touching at
                // a border is no overlap. The unsigned comparison also turns away a negative dstX,
                // which becomes a large number.
                if (!(uint16_t(p.dstX) < uint16_t(m_width) && r != 0 && p.dstY < b && top < t)) continue;
                frame.Grow(frame.count + 1);
                sSpritePart& n = frame.parts[frame.count - 1];
                n.padX = p.padX;
                n.padY = p.padY;
                n.SetTexture(p.texture);
                n.dstX = p.dstX;
                n.srcX0 = p.srcX0;
                if (top < p.dstY) {
                    n.dstY = int16_t(p.dstY - top);
                    n.srcY0 = p.srcY0;
                } else {
                    // Rows above the strip are skipped: with dstY 0, srcY0 100 and top 16 the
                    // piece reads from row 116, and if the part reaches past b = 32 it ends at row
                    // 132.
                    n.dstY = 0;
                    n.srcY0 = uint16_t(p.srcY0 + top - p.dstY);
                }
                n.srcX1 = r < m_width ? p.srcX1 : uint16_t(p.srcX0 + m_width - p.dstX);
                n.srcY1 = t < b ? p.srcY1 : uint16_t(b + p.srcY0 - p.dstY);
            }
    }
    // The old frames drop their texture counts as they go.
}

// Maps a time to a frame, repeating every period: with a period of 1000 and 4 frames, t = 2600
// leaves 600, and 600 * 4 / 1000 gives frame 2. The remainder is below the period, so the result
// stays below the frame count. A time of -2600 gives 2 as well.
int CBaseSprite::GetFrameRecord(int t) const {
    const int64_t n = m_framePeriod, frames = int64_t(m_frames.size());
    if (n == 0 || frames == 0) return 0;
    const int64_t a = t < 0 ? -int64_t(t) : int64_t(t);  // |INT_MIN| fits
    return int((a % n) * frames / n);
}

bool CBaseSprite::HasPartIn(const CBaseTexture* texture) const {
    for (const sSpriteFrame& f : m_frames)
        for (int i = 0; i < f.count; ++i)
            if (f.parts[i].texture == texture) return true;
    return false;
}

// --- render-target sprites ---

CRenderTargetSprite::CRenderTargetSprite(CRenderTarget* target) : m_target(target) {
    if (m_target) m_target->AddRef();
    Load(m_quality);
    if (m_period >= 0 && m_frameCount >= 0) SetFrames(m_period, m_frameCount);
}

CRenderTargetSprite::~CRenderTargetSprite() {
    Unload();
    if (!m_target) return;
    // A registered target goes through the manager, which also forgets it at zero; a direct
    // Release would leave a node pointing at it. After DeleteAllResources it is no longer listed
    // and is released directly.
    if (g_grResman.Has(m_target))
        g_grResman.Release(m_target);
    else
        m_target->Release();
}

void CRenderTargetSprite::Load(int) {
    if (m_loaded) Unload();
    ReplaceFrames(1);
    sSpriteFrame& f = m_frames[0];
    f.Grow(1);
    sSpritePart& p = f.parts[0];
    p.srcX1 = uint16_t(m_width);
    p.srcY1 = uint16_t(m_height);
    CBitmapTexture* texture = m_target ? m_target->GetTexture() : nullptr;
    // A target that cannot be made shows nothing and has no size.
    m_width = m_fullWidth = texture ? int16_t(texture->m_width) : 0;
    m_height = m_fullHeight = texture ? int16_t(texture->m_height) : 0;
    p.SetTexture(texture);
    p.srcX1 = uint16_t(m_width);
    p.srcY1 = uint16_t(m_height);
    // Set even without a texture, so Reload does not try again until an Unload has cleared it.
    m_loaded = true;
}

// --- the sprite table ---

CBaseCounterManager::CBaseCounterManager(int capacity) : m_sprites(capacity) {}

CBaseCounterManager::~CBaseCounterManager() { DeleteAll(); }

int CBaseCounterManager::Add(CBaseSprite* sprite) { return m_sprites.Add(sprite); }

CBaseSprite* CBaseCounterManager::Remove(CBaseSprite* sprite) { return m_sprites.Remove(sprite); }

CBaseSprite* CBaseCounterManager::Find(const char* name) const {
    if (!name || !*name) return nullptr;
    const uint32_t hash = spriteKeyHash(name);
    for (int i = 0; i < m_sprites.count; ++i) {
        CBaseSprite* s = m_sprites[i];
        // The cheap hash test comes first; the path comparison then settles the case of two names
        // sharing a hash.
        if (s && s->m_hash == hash && filePathCompare(s->GetKey(), name) == 0) return s;
    }
    return nullptr;
}

bool CBaseCounterManager::Contains(const CBaseSprite* sprite) const {
    return sprite && m_sprites.IndexOf(sprite) >= 0;
}

// Counts do not protect a sprite here: those still referenced are named in the log, and the table
// is cleared all the same.
void CBaseCounterManager::DeleteAll() {
    for (int i = 0; i < m_sprites.count; ++i)
        if (CBaseSprite* s = m_sprites[i])
            if (s->m_refCount != 0) logDebug("CBaseCounterManager: %s\n", s->GetKey());
    m_sprites.Clear();
}

void CBaseCounterManager::UnloadAll() {
    for (int i = 0; i < m_sprites.count; ++i)
        if (CBaseSprite* s = m_sprites[i]) s->Unload();
}

void CBaseCounterManager::ReloadAll() {
    for (int i = 0; i < m_sprites.count; ++i)
        if (CBaseSprite* s = m_sprites[i]) s->Reload();
}

int CBaseCounterManager::CountUsing(const CBaseTexture* texture) const {
    int n = 0;
    for (int i = 0; i < m_sprites.count; ++i)
        if (CBaseSprite* s = m_sprites[i])
            if (s->HasPartIn(texture)) ++n;
    return n;
}

int CBaseCounterManager::UnloadUsing(const CBaseTexture* texture) {
    int n = 0;
    for (int i = 0; i < m_sprites.count; ++i) {
        CBaseSprite* s = m_sprites[i];
        if (s && s->m_loaded && s->HasPartIn(texture)) {
            s->Unload();
            ++n;
        }
    }
    return n;
}

void CBaseCounterManager::LogAll() {
    for (int i = 1; i < m_sprites.count; ++i) {
        CBaseSprite* s = m_sprites[i];
        if (!s) continue;
        s->Reload();
        grLogError("Sprite[%d]: %dx%dx%d   %s", i, s->m_width, s->m_height, s->GetFrameCount(), s->GetKey());
    }
}

// --- the engine's sprite functions ---

CBaseSprite* grRegisterSprite(CBaseSprite* sprite, const char* name, const char* file, const char* alphaFile,
                              int quality) {
    // Listed before loading because the failure path below goes through grReleaseSprite, which
    // ignores sprites outside the table.
    g_grSpriteTable.Add(sprite);
    sprite->SetNames(name, file, alphaFile);
    sprite->LoadOrDefer(quality);
    sprite->Reload();
    if (sprite->m_width == 0 || sprite->m_height == 0) {
        grReleaseSprite(sprite);
        return nullptr;
    }
    return sprite;
}

CBaseSprite* grLoadSprite(const char* file, const char* alphaFile) {
    if (!file || !*file) return nullptr;
    if (std::strlen(file) > size_t(kSpriteKeyMax) || (alphaFile && std::strlen(alphaFile) > size_t(kSpriteKeyMax))) {
        grLogError("Sprite name too long: %.64s...", file);
        return nullptr;
    }
    // A second request for a file shares the sprite and adds a count. alphaFile plays no part in
    // the search, so the sprite keeps the alpha file it was created with.
    if (CBaseSprite* found = g_grSpriteTable.Find(file)) {
        ++found->m_refCount;
        return found;
    }
    return grRegisterSprite(new CBaseSprite, nullptr, file, alphaFile, g_grSpriteQuality);
}

CBaseSprite* grSpriteAddRef(CBaseSprite* sprite) {
    if (sprite) ++sprite->m_refCount;
    return sprite;
}

void grReleaseSprite(CBaseSprite* sprite) {
    if (!g_grSpriteTable.Contains(sprite)) return;
    // A count of 2 falls to 1 and the sprite stays. At 0 it leaves the table before it is deleted,
    // so no search can meet a dead pointer.
    if (--sprite->m_refCount > 0) return;
    g_grSpriteTable.Remove(sprite);
    delete sprite;
}

CBaseSprite* grCreateSprite(int width, int height, const char* file, const char* alphaFile) {
    const int side = g_grMaxTextureSize;
    if (width <= 0 || height <= 0 || side <= 0) return nullptr;
    auto* sprite = new CBaseSprite;
    g_grSpriteTable.Add(sprite);
    sprite->SetNames(nullptr, file, alphaFile);
    sprite->m_width = sprite->m_fullWidth = int16_t(std::min(width, side));
    sprite->m_height = sprite->m_fullHeight = int16_t(std::min(height, side));
    sprite->PlaceEmptyPicture(grGetTextureFormat(32, true, false), 1);
    // Marked as loaded so that Reload leaves the blank picture alone instead of calling Load over
    // it.
    sprite->m_loaded = true;
    return sprite;
}

void grSetSpriteFrames(CBaseSprite* sprite, int period, int count) {
    if (!sprite) return;
    sprite->Reload();
    sprite->SetFrames(period, count);
}

int grGetSpriteFrameCount(CBaseSprite* sprite) {
    if (!sprite) return 0;
    sprite->Reload();
    return sprite->GetFrameCount();
}

const char* grGetSpriteKey(const CBaseSprite* sprite) { return sprite ? sprite->GetKey() : nullptr; }

int grGetSpritePeriod(const CBaseSprite* sprite) { return sprite ? sprite->m_framePeriod : 0; }

bool grGetSpriteFrameTexture(CBaseSprite* sprite, int frame, CBaseTexture** texture, int* x0, int* y0, int* x1,
                             int* y1) {
    if (!sprite) return false;
    sprite->Reload();
    if (frame < 0 || frame >= sprite->GetFrameCount() || sprite->m_frames[size_t(frame)].count == 0) return false;
    // Reports just the frame's first part, without adding a texture count. The early returns leave
    // the outputs untouched; a part without a texture fills them and still gives false.
    const sSpritePart& p = sprite->m_frames[size_t(frame)].parts[0];
    *texture = p.texture;
    *x0 = p.srcX0, *y0 = p.srcY0, *x1 = p.srcX1, *y1 = p.srcY1;
    return p.texture != nullptr;
}

void grReleaseSpritesOfIni(const char* iniFile) {
    if (!iniFile || !*iniFile) return;
    const gFileName file(iniFile);
    // The names follow one another, each ended by a zero, and an empty name ends the list. The
    // buffer starts zeroed, so it reads as an empty list if nothing is written.
    std::vector<char> names(32768);
    iniGetSectionNames(&file, names.data(), int(names.size()));
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1)
        grReleaseSprite(g_grSpriteTable.Find(name));
}

CRenderTargetSprite* grCreateRenderTargetSprite(CRenderTarget* target) {
    auto* sprite = new CRenderTargetSprite(target);
    g_grSpriteTable.Add(sprite);
    return sprite;
}

CRenderTarget* grCreateRenderTarget(int width, int height) {
    auto* target = new CRenderTarget(width, height);
    target->LoadIfNeeded();
    g_grResman.Add(target);
    return target;
}

void grDeleteRenderTarget(CRenderTarget* target) {
    // A sprite showing the target holds its own count, so the target is not destroyed under it;
    // the sprite's destructor gives that count back.
    if (target) g_grResman.Release(target);
}

static void UnloadAllSprites() { g_grSpriteTable.UnloadAll(); }
static void ReloadAllSprites() { g_grSpriteTable.ReloadAll(); }
static void DeleteAllSprites() { g_grSpriteTable.DeleteAll(); }
static void LogAllSprites() { g_grSpriteTable.LogAll(); }

void grInstallSpriteTable() {
    grSpriteTableOps ops;
    ops.unloadAll = UnloadAllSprites;
    ops.reloadAll = ReloadAllSprites;
    ops.deleteAll = DeleteAllSprites;
    ops.logAll = LogAllSprites;
    grSetSpriteTableOps(ops);
    // The hooks are read, changed in two places and written back, so the others stay as they were
    // set.
    sysLanguageHooks hooks = sysGetLanguageHooks();
    hooks.unloadAllSprites = UnloadAllSprites;
    hooks.reloadAllSprites = ReloadAllSprites;
    sysSetLanguageHooks(hooks);
}

// --- keys and paths ---

static inline uint8_t KeyFold(char c) {
    // Letter case and the kind of slash are folded away, so "Gfx/A.png" and "gfx\a.png" hash alike
    // and Find can match either spelling.
    if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 'a');
    return c == '/' ? uint8_t('\\') : uint8_t(c);
}

// MurmurHash2 over the folded characters, with 12345 as seed. Whole groups of four are mixed
// first, then the 1 to 3 left over: a name of 10 characters takes two rounds and enters the switch
// at case 2. A null or empty name gives 0.
uint32_t spriteKeyHash(const char* name) {
    if (!name || !*name) return 0;
    const uint32_t m = 0x5BD1E995u;
    const int r = 24;
    const size_t len = std::strlen(name);
    uint32_t h = 12345u ^ uint32_t(len);
    const char* p = name;
    size_t left = len;
    for (; left >= 4; left -= 4, p += 4) {
        uint32_t k = uint32_t(KeyFold(p[0])) | uint32_t(KeyFold(p[1])) << 8 | uint32_t(KeyFold(p[2])) << 16 |
                     uint32_t(KeyFold(p[3])) << 24;
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
    }
    switch (left) {
        case 3: h ^= uint32_t(KeyFold(p[2])) << 16; [[fallthrough]];
        case 2: h ^= uint32_t(KeyFold(p[1])) << 8; [[fallthrough]];
        case 1:
            h ^= uint32_t(KeyFold(p[0]));
            h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

int filePathCompare(const char* a, const char* b) {
    if (!a || !b) return 1;
    const gFileName x(a), y(b);
    return x.Compare(y);
}

void fileReplaceExt(const char* src, const char* ext, char* dst, int dstSize) {
    if (!dst || dstSize <= 0) return;
    std::string s(src ? src : "");
    if (ext) {
        // Looks back for a dot but stops at a slash, so a dot in a folder name does not count:
        // with "jpg", "a/b.png" becomes "a/b.jpg" and "a.b/c" becomes "a.b/c.jpg".
        size_t i = s.size();
        while (i > 0 && s[i - 1] != '.' && s[i - 1] != '/' && s[i - 1] != '\\') --i;
        if (i > 0 && s[i - 1] == '.')
            s.replace(i, std::string::npos, ext);
        else
            s += std::string(".") + ext;
    }
    strCopyN(dst, s.c_str(), dstSize);
}

const char* strCopyN(char* dst, const char* src, int count) {
    if (!dst || !src) return src;
    if (count <= 0) return src;
    int i = 0;
    // Leaves room for the terminator and returns where copying stopped: "hello" with a count of 3
    // stores "he" and returns a pointer to "llo". If everything fits, the result points at the
    // source's terminator.
    for (; i < count - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return src + i;
}

const char* filePathNamePart(const char* path) {
    if (!path || !*path) return nullptr;
    const char* last = nullptr;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') last = p;
    const char* name = last ? last + 1 : path;
    // A path ending in a separator, such as "a/b/", has no name part and gives null.
    return *name ? name : nullptr;
}

char* filePathFolderPart(const char* path, char* buf, int size) {
    const char* name = filePathNamePart(path);
    if (!name || !buf || size <= 0) return nullptr;
    // Leaves out the separator before the name: for "a/b.png" the name starts at 2, so n is 1 and
    // "a" is copied. The 1 added below is the terminator's place. A bare name gives an empty
    // folder.
    const int n = name == path ? 0 : int(name - path) - 1;
    strCopyN(buf, path, std::min(n, size - 1) + 1);
    return buf;
}
