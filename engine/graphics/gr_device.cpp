// The renderer's device: start-up, shutdown, the view mapping, the texture
// formats and the release and restore of device objects around a reset.

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/debug_output.h"
#include "engine/core/error_log.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/core/message_box.h"
#include "engine/core/settings.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/resman.h"
#include "engine/graphics/sprite.h"
#include "platform/gpu/gl_device.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"

// Creates and destroys the drawing device and keeps the globals that describe it: view size,
// scale, margins, texture formats and scene state. grInit first tears down the old device with
// grDone(true), then creates a new one, checks its abilities, sets the view mapping and formats,
// and ends by restoring device objects. The release and restore functions are also handed to the
// shell as hooks; release must come before a reset and restore after it. Textures outlive a device
// through the texture table, while sprites are unloaded and reloaded through installed callbacks.
plat::Device* g_grDevice = nullptr;
plat::Window* g_grDeviceWindow = nullptr;
int g_grViewWidth = 0, g_grViewHeight = 0;
int g_grBitsPerPixel = 0;
// A view coordinate times the scale plus the margin gives the back-buffer pixel. grWindowToViewX
// and grWindowToViewY apply the inverse, so the scale must never be zero.
float g_grScaleX = 1.0f, g_grScaleY = 1.0f;
int g_grMarginX = 0, g_grMarginY = 0;
int g_grTargetWidth = 0, g_grTargetHeight = 0;
int g_grMaxTextureSize = 0;
// Above zero means a scene is open and must be ended before the device goes. The starting -1 also
// stops grInit from taking its early exit.
int g_grSceneState = -1;
int g_grPresentParity = 1;
int g_grSpriteQuality = 0;
CBackBuffer* g_grBackBufferTarget = nullptr;
sPixelFormat g_grFormatRGB, g_grFormatRGBA, g_grFormatRGBA1;

namespace {

// What g_grDevice points to. Only grDone and a refused device delete it:
// no exit handler may talk to the display (it may be gone).
plat::Device* g_device = nullptr;
bool g_videoStarted = false;             // the desktop can be asked
plat::Window* g_engineWindow = nullptr;
grEventProc g_gameEventProc = nullptr;
grSpriteTableOps g_spriteOps;
grPlatform g_platform;

// An installed platform hook replaces the GL device entirely. Ownership passes to the caller;
// grInit releases the pointer into g_device, which is then deleted by hand.
std::unique_ptr<plat::Device> CreateDevice(plat::Window& window, const plat::DeviceDesc& desc, std::string* error) {
    if (g_platform.createDevice) return g_platform.createDevice(window, desc, error);
    return plat::CreateGlDevice(window, desc, error);
}

bool DesktopMode(plat::DisplayMode* mode) {
    if (g_platform.desktopMode) return g_platform.desktopMode(mode);
    return plat::GetDesktopMode(mode);
}

void Error(const char* text) { sysMessageBox(text, "Error", plat::kMessageBoxOk | plat::kMessageBoxIconError); }

// A start-up that cannot go on: the program ends, and says it failed.
[[noreturn]] void Fatal(const char* text) {
    Error(text);
    std::exit(1);
}

// Used only for the trace line in grInit. Every format not named here counts as 15 bits.
int ColourBits(plat::PixelFormat format) {
    switch (format) {
        case plat::PixelFormat::X8R8G8B8: return 32;
        case plat::PixelFormat::R8G8B8: return 24;
        case plat::PixelFormat::R5G6B5: return 16;
        default: return 15;
    }
}

// An unsupported format leaves the outputs as they were, so a later successful call overwrites an
// earlier one and the order of calls sets the preference.
void CheckTextureFormat(const sPixelFormat& candidate, const char* name, sPixelFormat* into, sPixelFormat* copy1,
                        sPixelFormat* copy2) {
    if (!g_grDevice->SupportsTextureFormat(plat::PixelFormat(candidate.format))) return;
    *into = candidate;
    if (copy1) *copy1 = candidate;
    if (copy2) *copy2 = candidate;
    logDebug("CheckDeviceFormat - %s\n", name);
}

// The last supported candidate wins for each slot. With a 32-bit back buffer and everything
// supported, RGB ends as R8G8B8 while both alpha slots keep A8R8G8B8. On the other branch RGB ends
// as R5G6B5, RGBA as A4R4G4B4 and RGBA1 as A1R5G5B5. A slot with no supported candidate keeps the
// default-constructed format.
void ChooseTextureFormats() {
    g_grFormatRGB = g_grFormatRGBA = g_grFormatRGBA1 = sPixelFormat{};
    const plat::PixelFormat back = g_grDevice->BackBufferFormat();
    if (back == plat::PixelFormat::X8R8G8B8 || back == plat::PixelFormat::R8G8B8) {
        CheckTextureFormat(kPixelFormatA8R8G8B8, "D3DFMT_A8R8G8B8", &g_grFormatRGB, &g_grFormatRGBA,
                           &g_grFormatRGBA1);
        CheckTextureFormat(kPixelFormatX8R8G8B8, "D3DFMT_X8R8G8B8", &g_grFormatRGB, nullptr, nullptr);
        CheckTextureFormat(kPixelFormatR8G8B8, "D3DFMT_R8G8B8", &g_grFormatRGB, nullptr, nullptr);
    } else {
        CheckTextureFormat(kPixelFormatA4R4G4B4, "D3DFMT_A4R4G4B4", &g_grFormatRGB, &g_grFormatRGBA,
                           &g_grFormatRGBA1);
        CheckTextureFormat(kPixelFormatA1R5G5B5, "D3DFMT_A1R5G5B5", &g_grFormatRGBA1, nullptr, nullptr);
        CheckTextureFormat(kPixelFormatX1R5G5B5, "D3DFMT_X1R5G5B5", &g_grFormatRGB, nullptr, nullptr);
        CheckTextureFormat(kPixelFormatR5G6B5, "D3DFMT_R5G6B5", &g_grFormatRGB, nullptr, nullptr);
    }
}

// Full screen keeps the view's proportions and centres it. An 800x600 view on a 1920x1080 back
// buffer gets scale 1.8, is 1440 wide and leaves margins of 240 and 0. A window is drawn one to
// one with no margins.
void SetViewMapping(int width, int height, bool fullScreen, int backWidth, int backHeight) {
    if (!fullScreen) {
        g_grScaleX = g_grScaleY = 1.0f;
        g_grMarginX = g_grMarginY = 0;
    } else {
        float scale = float(backHeight) / float(height);
        // Fitting the height can make the picture too wide, and then the width decides. For
        // 1024x768 on 1280x1024 the first scale gives about 1365 pixels, so 1.25 is used and
        // marginY becomes 32.
        if (float(width) * scale > float(backWidth)) scale = float(backWidth) / float(width);
        g_grScaleX = g_grScaleY = scale;
        g_grMarginX = int(std::lround(float(backWidth) - float(width) * scale)) / 2;
        g_grMarginY = int(std::lround(float(backHeight) - float(height) * scale)) / 2;
    }
    g_grTargetWidth = backWidth;
    g_grTargetHeight = backHeight;
    g_grViewWidth = width;
    g_grViewHeight = height;
}

// The shell's window unless a host or test named another.
plat::Window* EngineWindow() { return g_engineWindow ? g_engineWindow : g_sysWindow; }

// The null test matters: with no engine window set, a null argument would otherwise count as a
// match.
bool IsEngineWindow(const plat::Window* w) { return w && w == EngineWindow(); }

// What the shell's window procedure asks of the renderer.
void HandToShell() {
    sysRendererHooks hooks;
    hooks.isInited = grIsInited;
    hooks.windowToViewX = grWindowToViewX;
    hooks.windowToViewY = grWindowToViewY;
    // The shell wants a bool and no colour depth, so this adapts grGetMode's four integers.
    hooks.getMode = [](int* width, int* height, bool* fullScreen) {
        int bits = 0, full = 0;
        grGetMode(width, height, &bits, &full);
        *fullScreen = full != 0;
    };
    hooks.presentAgain = [] { grPresent(nullptr, nullptr); };
    hooks.debugOut = grDBGOut;
    hooks.releaseDeviceObjects = grReleaseDeviceObjects;
    hooks.restoreDeviceObjects = grRestoreDeviceObjects;
    sysSetRendererHooks(hooks);
}

}  // namespace

void grSetEngineWindow(plat::Window* window) { g_engineWindow = window; }
void grSetGameEventProc(grEventProc proc) { g_gameEventProc = proc; }
void grSetSpriteTableOps(const grSpriteTableOps& ops) { g_spriteOps = ops; }
void grSetPlatform(const grPlatform& platform) { g_platform = platform; }

// Called by the frame begin after a successful reset.
void grTellGameOfReset() {
    // A registered procedure takes the place of the system event; the reset is never reported both
    // ways.
    if (g_gameEventProc)
        g_gameEventProc(0, 0x314, 0);
    else
        sysSendEvent(kSysEventSystem, kSysKindDeviceReset, 0);
}

// Returns 0 when the device is ready or already matches, 1 when the desktop mode cannot be read,
// and 2 or 3 when the card lacks a needed ability. Code 3 means the user has already seen a
// message box. A missing window or a device refused twice ends the program instead.
int grInit(int width, int height, int bitsPerPixel, int fullScreen, int sync, plat::Window* window) {
    // The comparison must run before g_sysFullScreen and g_grBitsPerPixel are overwritten below.
    // Sync and window are not compared, so changing only those keeps the present device.
    if (g_grDevice && width == g_grViewWidth && height == g_grViewHeight && fullScreen == g_sysFullScreen &&
        bitsPerPixel == g_grBitsPerPixel && g_grSceneState >= 0)
        return 0;
    HandToShell();
    plat::Window* target = window ? window : EngineWindow();
    grInstallSpriteTable();
    if (IsEngineWindow(target)) target->Hide();
    if (!target) {
        // Say why, when the reason is a game.ini without the window's name.
        const gString problem = sysWindowNameProblem();
        Fatal(problem.IsEmpty() ? "Window not created" : ("Window not created: " + std::string(problem.c_str())).c_str());
    }
    g_grDeviceWindow = target;
    // Any positive sync waits for the display's refresh.
    const gFileName gameIni(cfgGetGameIniPath().c_str());
    // Only a negative sync consults game.ini; zero is an explicit choice not to wait.
    if (sync < 0) sync = iniGetInt(&gameIni, "main", "sync", 0);

    // Must precede the new device: it saves the textures from the old one and then deletes it. It
    // also clears g_videoStarted, which is why that flag is set only afterwards.
    grDone(true);
    g_sysFullScreen = fullScreen;
    g_grBitsPerPixel = bitsPerPixel;

    plat::DisplayMode desktop;
    if (!DesktopMode(&desktop)) {
        grLogError("grInit: there is no video system to draw with");
        return 1;
    }
    g_videoStarted = true;

    plat::DeviceDesc desc;
    desc.width = width;
    desc.height = height;
    desc.fullScreen = fullScreen != 0;
    desc.vsync = sync > 0;
    if (const gString* cache = sysGetCacheFolder()) desc.programCache = cache->c_str();
    std::string error;
    // Creation gets two attempts. The error text is cleared in between so that the final log line
    // holds the second attempt's reason.
    g_device = CreateDevice(*target, desc, &error).release();
    if (!g_device) {
        grLogError("grInit: %s; trying once more", error.c_str());
        error.clear();
        g_device = CreateDevice(*target, desc, &error).release();
    }
    if (!g_device) {
        grLogError("grInit: %s", error.c_str());
        Fatal("The program needs video hardware supported DirectX 8.0 or higher version");
    }
    g_grDevice = g_device;

    const plat::DeviceCaps caps = g_grDevice->Caps();
    // Capped at 512 even when the card allows more: 2048 becomes 512, while 256 stays 256.
    g_grMaxTextureSize = caps.maxTextureWidth < 512 ? caps.maxTextureWidth : 512;
    if (!caps.alphaTextures || !caps.opModulate || !caps.opAdd) {
        // Both pointers are cleared along with the delete, since g_grDevice is an alias of
        // g_device and would otherwise dangle.
        delete g_device;
        g_device = nullptr;
        g_grDevice = nullptr;
        if (target->HasInputFocus()) {
            logError("ERROR: Video card compatible with DirectX 8.0 or higher version not found\n");
            Error("Video card compatible with DirectX 8.0 or higher version not found");
            return 3;
        }
        g_videoStarted = false;
        grLogError("grInit: the video card cannot draw the game's pictures");
        return 2;
    }

    const int backWidth = g_grDevice->BackBufferWidth(), backHeight = g_grDevice->BackBufferHeight();
    SetViewMapping(width, height, fullScreen != 0, backWidth, backHeight);
    logDebug("grInit(%d,%d,%d,%d,%d,%p)\n", backWidth, backHeight, 0, ColourBits(g_grDevice->BackBufferFormat()),
             fullScreen ? desktop.refreshRate : 0, static_cast<void*>(target));

    // The formats are settled before grRestoreDeviceObjects, so anything rebuilt there that asks
    // grGetTextureFormat gets this device's choice.
    ChooseTextureFormats();
    g_grPresentParity = 1;
    grPlaceWindow(backWidth, backHeight);
    g_grSpriteQuality = cfgGetInt("main", "SpriteQuality", nullptr, 0);
    grRestoreDeviceObjects();
    grSetClip(0, 0, width, height);
    if (plat::Window* engine = EngineWindow()) {
        engine->Show();
        engine->Raise();
    }
    return 0;
}

// With keep set, the texture table and back-buffer target survive for the next device; without it
// they are destroyed and the window is forgotten. Calling it with no device is allowed.
void grDone(bool keep) {
    // Pending drawing is flushed while the scene is still open, then the scene is closed before
    // its resources are released.
    if (g_grSceneState > 0) {
        grFlush();
        if (g_grDevice) g_grDevice->EndScene();
        g_grSceneState = 0;
    }
    grReleaseDeviceObjects();
    grUnloadAllSprites();
    if (!keep) {
        delete g_grBackBufferTarget;
        g_grBackBufferTarget = nullptr;
        g_grRenderTarget = nullptr;
        if (g_spriteOps.deleteAll) g_spriteOps.deleteAll();
        g_grTextureTable.Clear();
        g_grDeviceWindow = nullptr;
    } else {
        // The next device gets every texture again.
        for (int i = 0; i < g_grTextureTable.count; ++i)
            if (CBaseTexture* t = g_grTextureTable[i]) t->SaveForNewDevice();
    }
    // The device goes last because the steps above release or save objects that belong to it.
    delete g_device;
    g_device = nullptr;
    g_grDevice = nullptr;
    g_videoStarted = false;
}

// True once the desktop mode has been read, which grGetDesktopSize can also bring about, so it
// does not prove that g_grDevice is set.
bool grIsInited() { return g_videoStarted; }

void grGetMode(int* width, int* height, int* bits, int* fullScreen) {
    const bool on = grIsInited();
    *width = on ? g_grViewWidth : 0;
    *height = on ? g_grViewHeight : 0;
    *bits = on ? g_grBitsPerPixel : 0;
    *fullScreen = on ? g_sysFullScreen : 0;
}

void grGetDesktopSize(int* width, int* height) {
    plat::DisplayMode mode;
    if (!DesktopMode(&mode)) {
        *width = *height = 0;
        return;
    }
    g_videoStarted = true;
    *width = mode.width;
    *height = mode.height;
}

// With margin 240 and scale 1.8, window x 960 becomes (960 - 240) / 1.8 = 400. Points in the
// margins are not clamped and give values below zero or beyond the view.
int grWindowToViewX(int x) { return int(std::lround(float(x - g_grMarginX) / g_grScaleX)); }
int grWindowToViewY(int y) { return int(std::lround(float(y - g_grMarginY) / g_grScaleY)); }

// Leaves the table and its entries in place, so grRestoreDeviceObjects can walk the same textures
// afterwards.
void grReleaseDeviceObjects() {
    g_grRenderBatch.Empty();
    if (g_grBackBufferTarget) g_grBackBufferTarget->UnloadIfLoaded();
    g_grResman.UnloadAllResources(false);
    grUnloadAllSprites();
    // Targets must be gone before a reset; textures keep their pixels.
    for (int i = 0; i < g_grTextureTable.count; ++i) {
        CBaseTexture* t = g_grTextureTable[i];
        if (t && t->IsSurface()) t->ReleaseDeviceObject();
    }
    g_grRenderBatch.ReleaseBuffers();
}

// Textures come back first, then the back-buffer target, then sprites and managed resources. The
// target is created on the first call that has a device and reused later.
void grRestoreDeviceObjects() {
    for (int i = 0; i < g_grTextureTable.count; ++i)
        if (CBaseTexture* t = g_grTextureTable[i]) t->RestoreOnNewDevice();
    if (!g_grBackBufferTarget && g_grDevice)
        g_grBackBufferTarget = new CBackBuffer(g_grDevice->BackBufferWidth(), g_grDevice->BackBufferHeight());
    if (g_grBackBufferTarget) {
        g_grBackBufferTarget->LoadIfNeeded();
        grSetRenderTarget(g_grBackBufferTarget);
    }
    grReloadAllSprites(true);
    g_grResman.LoadAllResources();
}

void grReloadAllSprites(bool doIt) {
    if (doIt && g_spriteOps.reloadAll) g_spriteOps.reloadAll();
}

void grLogAllSprites() {
    if (g_spriteOps.logAll) g_spriteOps.logAll();
}

void grUnloadAllSprites() {
    if (g_spriteOps.unloadAll) g_spriteOps.unloadAll();
}

// Full alpha takes precedence over one-bit alpha, and the first argument is ignored. The result
// points at a global that the next grInit rewrites, so a held pointer sees the new format.
sPixelFormat* grGetTextureFormat(int, bool alpha, bool oneBitAlpha) {
    if (alpha) return &g_grFormatRGBA;
    return oneBitAlpha ? &g_grFormatRGBA1 : &g_grFormatRGB;
}

// Other windows and full screen are left alone. Centring uses the requested client size: 800 on a
// 1920-wide desktop gives x 560.
void grPlaceWindow(int width, int height) {
    plat::Window* w = g_grDeviceWindow;
    if (!IsEngineWindow(w) || g_sysFullScreen) return;
    w->SetClientSize(width, height);
    int screenW = 0, screenH = 0;
    if (w->DesktopSize(&screenW, &screenH)) w->SetPosition((screenW - width) / 2, (screenH - height) / 2);
}
