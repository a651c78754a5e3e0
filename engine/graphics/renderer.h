#pragma once
// The renderer: its device, the view that the game draws in and its
// mapping onto the window, frames, the render state as applied, the world
// matrix, render targets and the one primitive batch through which every
// picture reaches the device. Main thread only.
//
// Coordinates given to drawing are view coordinates (the size asked of
// grInit) or, while an off-screen target is selected, its pixels. Drawing
// happens only between grBeginScene and grPresent; outside a frame or while
// the device is lost it does nothing.

#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/pixel_format.h"
#include "engine/graphics/render_state.h"
#include "engine/graphics/texture.h"
#include "platform/gpu/device.h"
#include "platform/gpu/display_mode.h"

namespace plat {
class Window;
}
class CBaseSprite;

using plat::sVertexXYZDST1;
using plat::sVertexXYZDST2;
using grMatrix = plat::Matrix4;  // row-major, row vectors on the left

// --- device and start-up ---

extern plat::Device* g_grDevice;        // null while there is none
extern plat::Window* g_grDeviceWindow;  // the window it presents into
extern int g_grViewWidth, g_grViewHeight;
extern int g_grBitsPerPixel;
extern int g_sysFullScreen;  // the shell's (engine/core/sys_window.h), kept here as the mode's flag
extern float g_grScaleX, g_grScaleY;  // back-buffer pixels per view unit
extern int g_grMarginX, g_grMarginY;  // letterbox margins in back-buffer pixels
extern int g_grTargetWidth, g_grTargetHeight;
extern int g_grMaxTextureSize;
extern int g_grSceneState;  // -1 never begun, 1 in a frame, 0 between frames
extern int g_grPresentParity;
extern int g_grSpriteQuality;
extern CBackBuffer* g_grBackBufferTarget;
extern sPixelFormat g_grFormatRGB, g_grFormatRGBA, g_grFormatRGBA1;

// Opens or re-opens the device for a view of width x height, in window
// (null: the engine window, the shell's unless grSetEngineWindow named one).
// 0 success or nothing to do, 1 no video system, 2 card unusable while the
// window has no focus, 3 card unusable (message shown). Without a window,
// or when no device can be made, the error is shown and the program ends.
int grInit(int width, int height, int bitsPerPixel, int fullScreen, int sync, plat::Window* window);
// Ends a running frame and closes the device; without keep it also deletes
// every sprite and texture.
void grDone(bool keep);
bool grIsInited();
void grGetMode(int* width, int* height, int* bits, int* fullScreen);
void grGetDesktopSize(int* width, int* height);
int grWindowToViewX(int x);
int grWindowToViewY(int y);
void grReleaseDeviceObjects();
void grRestoreDeviceObjects();
void grReloadAllSprites(bool doIt);
void grUnloadAllSprites();
sPixelFormat* grGetTextureFormat(int bits, bool alpha, bool oneBitAlpha);
void grPlaceWindow(int width, int height);

// The engine window (default: the shell's g_sysWindow), the game's event
// procedure told of a device reset with (0, 0x314, 0) (default: the shell's
// event callback) and the sprite table's operations over every sprite.
// grInit hands the shell what its window procedure needs of the renderer.
void grSetEngineWindow(plat::Window* window);
using grEventProc = void (*)(int code, int a, int b);
void grSetGameEventProc(grEventProc proc);
struct grSpriteTableOps {
    void (*unloadAll)() = nullptr;
    void (*reloadAll)() = nullptr;
    void (*deleteAll)() = nullptr;
    void (*logAll)() = nullptr;  // the debug dump's list of sprites
};
void grSetSpriteTableOps(const grSpriteTableOps& ops);

// Where devices come from: the OpenGL device and the desktop's mode unless
// a test puts in its own. Empty members keep the defaults.
struct grPlatform {
    std::function<std::unique_ptr<plat::Device>(plat::Window&, const plat::DeviceDesc&, std::string*)> createDevice;
    std::function<bool(plat::DisplayMode*)> desktopMode;
};
void grSetPlatform(const grPlatform& platform);

// --- frame, state and batch ---

extern sRenderState g_grAppliedState;
struct grClipRect {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};
extern grClipRect g_grClip;
extern grMatrix g_grWorld, g_grPrevWorld;
extern CRenderTarget* g_grRenderTarget;
// SetMaterial, SetTexture, SetRenderState, SetTextureStageState,
// SetVertexShader, DrawPrimitive, NumberPolygon, NumberVertex.
extern int g_grFrameCounters[8];

enum { GR_QUADLIST = 7 };  // beside the device's primitive types 1..5

// The pending primitives and the device buffers they are written into.
class gRenderBatch {
public:
    struct Stream {
        Stream(int strideIn, plat::VertexFormat fvfIn) : stride(strideIn), fvf(fvfIn) {}
        int stride;
        plat::VertexFormat fvf;
        int start = 0, used = 0, capacity = 2048;
        void* locked = nullptr;
        std::unique_ptr<plat::VertexBuffer> buffer;
    };
    struct Indices {
        int perQuad = 6;
        uint16_t* locked = nullptr;
        std::unique_ptr<plat::IndexBuffer> buffer;
    };
    static constexpr int kMaxVertices = 2048, kMaxPrimitives = 1024, kQuads = 512;

    // n vertices of primitives of type (1..5 or GR_QUADLIST, quads given
    // top-left, top-right, bottom-left, bottom-right), p of them, drawn with
    // state and the two stage textures. Continues the pending primitives
    // when it can, else flushes them first. More vertices than a stream
    // holds are refused.
    void Append(const sVertexXYZDST1* v, int n, int type, int p, const sRenderState& state, CBaseTexture* t0,
                CBaseTexture* t1);
    void Append(const sVertexXYZDST2* v, int n, int type, int p, const sRenderState& state, CBaseTexture* t0,
                CBaseTexture* t1);
    // Sends the pending primitives.
    void Flush();
    // Drops the pending primitives.
    void Empty();
    bool HasBuffers() const { return stream2.buffer != nullptr; }
    // Moves the pending vertices by the translation world (their positions
    // become world space).
    void MovePending(const grMatrix& world);
    bool CreateBuffers();
    void ReleaseBuffers();

    int vertexKind = 0;
    int primitiveType = 0;
    sRenderState state{};
    bool indexLocked = false;
    CBaseTexture* texture0 = nullptr;
    CBaseTexture* texture1 = nullptr;
    Stream stream1{28, plat::VertexFormat::XYZDST1};
    Stream stream2{36, plat::VertexFormat::XYZDST2};
    Indices dynamicIndices, quadIndices;
    int primitiveCount = 0, vertexCount = 0;
    bool wholePixels = false;  // every pending quad on whole pixels: drawn with point sampling

private:
    bool Continues(int n, int type, int p, const sRenderState& s, CBaseTexture* t0, CBaseTexture* t1) const;
    sVertexXYZDST2* Begin(int n, int type, int p, const sRenderState& s, CBaseTexture* t0, CBaseTexture* t1);
    bool PlaceUnderWorld(int n, int type, int p, const sRenderState& s, CBaseTexture* t0, CBaseTexture* t1);
    void End(int n, int p);
};
extern gRenderBatch g_grRenderBatch;

void grBeginScene();
void grEndScene();
// Draws the letterbox margins (with the two sprites when given), ends the
// frame and shows it.
void grPresent(CBaseSprite* left, CBaseSprite* right);
void grFlush();
void grSetClip(int x1, int y1, int x2, int y2);
void grGetClip(int* x1, int* y1, int* x2, int* y2);
void grSetViewport(int x1, int y1, int x2, int y2, bool clamp);
void grSetFullViewport();
void grSetClipTransformed(int x1, int y1, int x2, int y2);
void grSetMatrix(const grMatrix* m);
void grGetMatrix(grMatrix* out);
void grMultMatrix(const grMatrix* m);
void grLoadIdentity();
void grPushMatrix();
void grPopMatrix();
void grReapplyWorld();
void grApplyRenderState(const sRenderState& state);
CRenderTarget* grGetRenderTarget();
// Null selects the back buffer; the target selected before. A target that
// cannot be made on the device is not selected.
CRenderTarget* grSetRenderTarget(CRenderTarget* target);
void grClear(CRenderTarget* target, const sColor4c* colour);
// The renderer's textures and frame counters, written to the error log.
void grDBGOut();

// How the margin sprites are drawn: sprite stretched into (x, y, w, h) in
// view units (w < 0: mirrored), and its width. Null puts back the default,
// grDrawBorderSprite of the whole sprite.
using grMarginSpriteDrawer = void (*)(CBaseSprite* sprite, float x, float y, float w, float h);
void grSetMarginSpriteDrawer(grMarginSpriteDrawer drawer, int (*spriteWidth)(CBaseSprite*));

// The device's textures and stream, as last set, forget an object that
// goes away.
void grForgetDeviceObject(const void* object);
