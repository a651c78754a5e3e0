#include "engine/core/sys_cursor.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/sys_window.h"
#include "platform/window/window.h"

extern char** environ;

sysCursor* g_sysCursor = nullptr;
bool g_sysCursorShown = true;
int g_sysCursorShownForFrame = 0;
const sysIcon* g_sysIconBig = nullptr;
const sysIcon* g_sysIconSmall = nullptr;

std::vector<uint32_t> sysComposeCursor(const uint32_t* argb, int width, int height, int pitch) {
    std::vector<uint32_t> out(static_cast<size_t>(kSysCursorSize) * kSysCursorSize, 0u);
    if (!argb || width <= 0 || height <= 0) return out;
    const int w = std::min(width, kSysCursorSize), h = std::min(height, kSysCursorSize);
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * kSysCursorSize], argb + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(w) * sizeof(uint32_t));
    return out;
}

sysCursor* sysCreateCursorFromPixels(const uint32_t* argb64, int hotX, int hotY) {
    if (!g_sysWindow || !argb64) return nullptr;
    std::string error;
    return g_sysWindow->CreateCursor(argb64, kSysCursorSize, kSysCursorSize, hotX, hotY, &error);
}

void sysSetCursor(sysCursor* cursor) {
    if (!g_sysWindow) {
        g_sysCursor = nullptr;
        return;
    }
    // The new one becomes current before the old one goes, so the window
    // never shows a freed cursor.
    sysCursor* previous = g_sysCursor;
    g_sysCursor = cursor;
    g_sysWindow->SetCursor(cursor);
    if (previous && previous != cursor) g_sysWindow->DestroyCursor(previous);
}

int sysShowCursor(bool show) {
    if (show != g_sysCursorShown) {
        g_sysCursorShown = show;
        if (g_sysWindow) g_sysWindow->ShowCursor(show);
    }
    return g_sysCursorShown ? 1 : 0;
}

void sysGetCursorPos(int* x, int* y) {
    int cx = 0, cy = 0;
    if (g_sysWindow) g_sysWindow->GetCursorPos(&cx, &cy);
    const sysRendererHooks& renderer = sysGetRendererHooks();
    if (renderer.windowToViewX) cx = renderer.windowToViewX(cx);
    if (renderer.windowToViewY) cy = renderer.windowToViewY(cy);
    if (x) *x = std::max(cx, 0);
    if (y) *y = std::max(cy, 0);
}

void sysSetCursorPos(int x, int y) {
    if (g_sysWindow) g_sysWindow->WarpCursor(x, y);
}

void sysSetIcon(const sysIcon* icon, int which) {
    if (!icon) return;
    (which == 1 ? g_sysIconBig : g_sysIconSmall) = icon;
    if (g_sysWindow && !icon->argb.empty())
        g_sysWindow->SetIcon(icon->argb.data(), icon->width, icon->height);
}

void sysSetWindowTitle(const char* utf8) {
    if (g_sysWindow && utf8) g_sysWindow->SetTitle(utf8);
}

bool sysShellOpen(const char* path) {
    if (!path || !*path || path[0] == '-') return false;
    if (g_sysWindow) g_sysWindow->Minimize();
    char program[] = "xdg-open";
    std::string argument(path);
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands over to the program and ends soon; reap it so that no
    // zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void sysCursorDone() {
    if (g_sysWindow && g_sysCursor) {
        g_sysWindow->SetCursor(nullptr);
        g_sysWindow->DestroyCursor(g_sysCursor);
    }
    g_sysCursor = nullptr;
    g_sysCursorShown = true;
    g_sysCursorShownForFrame = 0;
    g_sysIconBig = nullptr;
    g_sysIconSmall = nullptr;
}
