#pragma once
// Sprites: the engine's drawable images. A sprite has one or more frames,
// each made of rectangular parts that lie in textures (a texture of its
// own, or cells of a shared atlas page). Every sprite is registered in the
// one sprite table, keyed by file name, so that callers asking for the same
// file share one object with its own reference count. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/gstring.h"
#include "engine/graphics/ptr_array.h"

class CBaseTexture;
struct sPixelFormat;
class CRenderTarget;
struct gXmlReader;

// One rectangle of a frame, in its texture.
struct sSpritePart {
    uint8_t padX = 0, padY = 0;    // border texels repeated around the part (left/right, above/below)
    uint8_t flipX = 0, flipY = 0;  // drawn mirrored
    int16_t dstX = 0, dstY = 0;    // top-left corner inside the frame
    uint16_t srcX0 = 0, srcY0 = 0;  // top-left texel (inside the border)
    uint16_t srcX1 = 0, srcY1 = 0;  // bottom-right texel, exclusive
    CBaseTexture* texture = nullptr;  // counted: use SetTexture

    // Takes a count on t and drops the one on the old texture (which may
    // destroy it).
    void SetTexture(CBaseTexture* t);
};

// A frame owns its parts and the parts' texture counts.
struct sSpriteFrame {
    sSpritePart* parts = nullptr;
    int count = 0;

    sSpriteFrame() = default;
    sSpriteFrame(const sSpriteFrame&) = delete;
    sSpriteFrame& operator=(const sSpriteFrame&) = delete;
    sSpriteFrame(sSpriteFrame&& o) noexcept : parts(o.parts), count(o.count) {
        o.parts = nullptr;
        o.count = 0;
    }
    sSpriteFrame& operator=(sSpriteFrame&& o) noexcept;
    ~sSpriteFrame() { Clear(); }

    // At least n parts; new parts are empty.
    void Grow(int n);
    // Drops every part's texture count and frees the parts.
    void Clear();
};

class CSprite {
public:
    virtual ~CSprite() = default;
    virtual void Reload() = 0;
};

enum { SPRITE_FLAG_FONT = 1 };

class CBaseSprite : public CSprite {
public:
    CBaseSprite() = default;
    CBaseSprite(const CBaseSprite&) = delete;
    CBaseSprite& operator=(const CBaseSprite&) = delete;
    // Unloads (the parts give their cells and counts back).
    ~CBaseSprite() override;

    // Loads with m_quality when not loaded, then splits into the frames
    // last asked of SetFrames. Every user of the size or the frames calls
    // it first.
    void Reload() override;
    // Fills the frames from the file; nothing when loaded.
    virtual void Load(int quality);
    // Gives every part's cells and texture count back; the size stays.
    virtual void Unload();
    virtual bool CanReload() { return true; }

    // Unloads, then loads; with an active texture cache (never here) only
    // the size would be read now and the pixels on first use.
    void LoadOrDefer(int quality);
    // The size and the empty frames, without textures; false when neither
    // a description nor a picture gives a size.
    bool ProbeSize();

    // Each non-empty argument replaces its field; file names are lower-cased
    // in A..Z unless they begin with '/'. The key hash follows.
    void SetNames(const char* name, const char* file, const char* alphaFile);
    // Splits the image, stacked vertically, into count frames of one
    // period (the caller's time units for one animation cycle).
    void SetFrames(int period, int count);
    // The index into m_frames shown at time t.
    int GetFrameRecord(int t) const;

    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    int GetFrameCount() const { return int(m_frames.size()); }
    // m_name when set, else m_file.
    const char* GetKey() const;
    bool HasPartIn(const CBaseTexture* texture) const;
    // Lays out one frame for a picture of the full size (imageCount
    // pictures stacked): one texture of that size when the device takes
    // it, else pieces in atlas pages with a one-texel border. No pixels
    // are written. False when no texture could be had.
    bool PlaceEmptyPicture(const sPixelFormat* format, int imageCount);

    int16_t m_width = 0, m_height = 0;  // one frame
    int32_t m_refCount = 1;
    gString m_name;  // registration name of the sprite library; usually empty
    gString m_file;
    gString m_alphaFile;
    bool m_loaded = false;
    int32_t m_quality = 0;
    int32_t m_period = -1;      // as last given to SetFrames
    int32_t m_frameCount = -1;  // as last given to SetFrames
    std::vector<sSpriteFrame> m_frames;
    uint16_t m_flags = 0;         // SPRITE_FLAG_FONT for a graphic font
    uint16_t m_framePeriod = 0;   // the period that frame selection reads
    int16_t m_fullWidth = 0, m_fullHeight = 0;  // the whole image
    uint32_t m_hash = 0;         // spriteKeyHash of the key

    // The two ways of Load (sprite_load.cpp): one frame from a picture and
    // its optional alpha image, or the frames of a description whose parts
    // come from picture files.
    void LoadImageFile();
    void LoadDescription(const gXmlReader& xml);

protected:
    void ReplaceFrames(int count);
};

// Shows the texture of a render target. It holds a count on the target, so
// a target deleted by its other holders stays alive while shown.
class CRenderTargetSprite : public CBaseSprite {
public:
    explicit CRenderTargetSprite(CRenderTarget* target);
    ~CRenderTargetSprite() override;
    void Load(int quality) override;
    bool CanReload() override { return false; }

    CRenderTarget* m_target;
};

// The sprite table: slots of removed sprites become null and are reused,
// so the index of a live sprite never moves.
class CBaseCounterManager {
public:
    explicit CBaseCounterManager(int capacity);
    CBaseCounterManager(const CBaseCounterManager&) = delete;
    CBaseCounterManager& operator=(const CBaseCounterManager&) = delete;
    ~CBaseCounterManager();

    int Add(CBaseSprite* sprite);
    CBaseSprite* Remove(CBaseSprite* sprite);
    // The sprite registered under name (case and slashes folded), or null.
    CBaseSprite* Find(const char* name) const;
    bool Contains(const CBaseSprite* sprite) const;
    // Deletes every sprite (tracing those still referenced) and frees the
    // slots.
    void DeleteAll();
    void UnloadAll();
    void ReloadAll();
    // The sprites that have a part in texture.
    int CountUsing(const CBaseTexture* texture) const;
    // Unloads every loaded sprite with a part in texture; how many.
    int UnloadUsing(const CBaseTexture* texture);

    // The debug dump's list: every sprite from slot 1 on, reloaded.
    void LogAll();

    gPtrArray<CBaseSprite> m_sprites;
};

extern CBaseCounterManager g_grSpriteTable;

// The shared sprite of file (and its alpha image), one more reference; a
// new one is loaded with the SpriteQuality setting. Null for an empty name,
// a name too long for a key, or a picture that could not be read.
CBaseSprite* grLoadSprite(const char* file, const char* alphaFile);
CBaseSprite* grSpriteAddRef(CBaseSprite* sprite);
// One reference less; at 0 the sprite leaves the table and is deleted.
// Pointers not in the table are ignored.
void grReleaseSprite(CBaseSprite* sprite);
// Registers a new sprite and loads it; null (and released) when it has no
// size afterwards.
CBaseSprite* grRegisterSprite(CBaseSprite* sprite, const char* name, const char* file, const char* alphaFile,
                              int quality);
// An empty sprite of at most the atlas page size, with one part laid out
// as for a picture but without pixels.
CBaseSprite* grCreateSprite(int width, int height, const char* file, const char* alphaFile);
void grSetSpriteFrames(CBaseSprite* sprite, int period, int count);
// The frame count after Reload, the key and the frame period; 0 or null
// for a null sprite.
int grGetSpriteFrameCount(CBaseSprite* sprite);
const char* grGetSpriteKey(const CBaseSprite* sprite);
int grGetSpritePeriod(const CBaseSprite* sprite);
// The texture and texel rectangle of the first part of a frame; false when
// there is none.
bool grGetSpriteFrameTexture(CBaseSprite* sprite, int frame, CBaseTexture** texture, int* x0, int* y0, int* x1,
                             int* y1);
// grReleaseSprite of the sprite registered under each section name of the
// ini file.
void grReleaseSpritesOfIni(const char* iniFile);

CRenderTargetSprite* grCreateRenderTargetSprite(CRenderTarget* target);
// A target of that size, made on the device now and registered with the
// resource manager.
CRenderTarget* grCreateRenderTarget(int width, int height);
void grDeleteRenderTarget(CRenderTarget* target);

// Quality values that replace the one a sprite is loaded with, by key hash
// (the sprite library's entries).
struct sSpriteQualityOverride {
    int32_t quality;
    uint32_t hash;
};
extern std::vector<sSpriteQualityOverride> g_grSpriteQualityOverrides;

// Hooks the sprite table into the renderer's device handling and the
// language change.
void grInstallSpriteTable();

// --- keys and path helpers ---

// The longest name a key can have.
constexpr int kSpriteKeyMax = 259;
// MurmurHash2 (seed 12345) of the name with A..Z lowered and '/' made '\';
// 0 for null or empty.
uint32_t spriteKeyHash(const char* name);
// 0 when equal ignoring ASCII case with '/' and '\' alike; else 1 (also
// for null).
int filePathCompare(const char* a, const char* b);
// dst (of dstSize bytes) = src with the extension after its last '.' (in
// the file name) replaced by ext, or "." ext appended when it has none; a
// null ext leaves the name as copied.
void fileReplaceExt(const char* src, const char* ext, char* dst, int dstSize);
// Copies at most count - 1 characters and terminates dst; src advanced past
// what was copied (src itself when either is null).
const char* strCopyN(char* dst, const char* src, int count);
// The text after the last '/' or '\'; null for null, empty, or a path
// ending in a separator.
const char* filePathNamePart(const char* path);
// The text before the last '/' or '\' (empty without one) into buf of
// size bytes; null for null, empty, or a path ending in a separator.
char* filePathFolderPart(const char* path, char* buf, int size);
