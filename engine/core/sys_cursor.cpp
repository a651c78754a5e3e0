/*
 * Keeps the engine cursor, still or animated, and passes cursor, icon, title and pointer requests
 * on to the shell's window. A still cursor is owned through g_sysCursor; with an animation the
 * frames belong to g_animation and g_sysCursor is merely the frame now shown, or null. That
 * difference decides who destroys what whenever the cursor changes or the shell ends.
 * sysSetAnimatedCursor installs its first frame through sysSetCursor, and sysUpdateCursor then
 * moves from step to step by the engine clock. Most calls also work without a window, where they
 * keep state or do nothing.
 */
#include "engine/core/sys_cursor.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/sys_window.h"
#include "engine/core/timer.h"
#include "platform/window/window.h"

extern char** environ;

sysCursor* g_sysCursor = nullptr;
bool g_sysCursorShown = true;
int g_sysCursorShownForFrame = 0;
const sysIcon* g_sysIconBig = nullptr;
const sysIcon* g_sysIconSmall = nullptr;
char g_sysCursorFile[kSysCursorFileMax] = {};

namespace {

// The engine cursor's animation: SDL has no animated cursors, so the shell
// switches between the frames' cursors itself.
struct Animation {
    std::vector<sysCursor*> frames;  // owned; every one is destroyed with the animation
    std::vector<sysCursorStep> steps;
    size_t step = 0;
    int64_t stepStart = 0;  // engine clock, ms
};
Animation g_animation;
sysCursorFileLoader g_cursorFileLoader = nullptr;

// A frame number outside the list gives null, which the window shows as the standard arrow. step
// itself must be a valid index.
sysCursor* StepCursor(const Animation& a, size_t step) {
    const int frame = a.steps[step].frame;
    return frame >= 0 && size_t(frame) < a.frames.size() ? a.frames[size_t(frame)] : nullptr;
}

// Destroys the animation's cursors except keep (which the caller holds).
void DropAnimation(sysCursor* keep) {
    for (sysCursor* frame : g_animation.frames)
        if (frame && frame != keep && g_sysWindow) g_sysWindow->DestroyCursor(frame);
    // Emptied without a window too: an empty frame list is how the other functions recognise a
    // still cursor.
    g_animation = Animation();
}

}  // namespace

std::vector<uint32_t> sysComposeCursor(const uint32_t* argb, int width, int height, int pitch) {
    std::vector<uint32_t> out(static_cast<size_t>(kSysCursorSize) * kSysCursorSize, 0u);
    if (!argb || width <= 0 || height <= 0) return out;
    const int w = std::min(width, kSysCursorSize), h = std::min(height, kSysCursorSize);
    // Row by row, because the strides differ: with a pitch of 40, row 2 is read from word 80 and
    // written at word 128. What lies past w or h stays 0, transparent.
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
    // Cleared first on every path, so whoever loads a cursor from a file has to store the path
    // after this call.
    g_sysCursorFile[0] = '\0';
    if (!g_sysWindow) {
        // The cursors went with their window, so the pointers are dropped and nothing is
        // destroyed.
        g_sysCursor = nullptr;
        g_animation = Animation();
        return;
    }
    // The new one becomes current before the old one goes, so the window
    // never shows a freed cursor.
    sysCursor* previous = g_sysCursor;
    // With an animation, g_sysCursor is one of its frames and DropAnimation frees them all;
    // destroying previous as well would free that frame twice.
    const bool animated = !g_animation.frames.empty();
    g_sysCursor = cursor;
    g_sysWindow->SetCursor(cursor);
    if (animated)
        DropAnimation(cursor);  // the previous cursor was one of its frames
    else if (previous && previous != cursor)
        g_sysWindow->DestroyCursor(previous);
}

void sysSetAnimatedCursor(std::vector<sysCursor*> frames, std::vector<sysCursorStep> steps) {
    // With nothing to show, the frames taken over are still freed here, and the engine cursor
    // becomes the arrow.
    if (!g_sysWindow || steps.empty()) {
        for (sysCursor* frame : frames)
            if (frame && g_sysWindow) g_sysWindow->DestroyCursor(frame);
        sysSetCursor(nullptr);
        return;
    }
    Animation next;
    next.frames = std::move(frames);
    next.steps = std::move(steps);
    // A step of no time would stop the loop from ever moving on.
    for (sysCursorStep& step : next.steps) step.ms = std::max(step.ms, 1);
    sysCursor* first = StepCursor(next, 0);
    // g_animation must still hold the old animation during this call, so that the old frames are
    // the ones destroyed. Installing next earlier would free the new frames instead.
    sysSetCursor(first);
    next.stepStart = sysGetTimeMs();
    g_animation = std::move(next);
}

void sysUpdateCursor() {
    Animation& a = g_animation;
    // A still cursor has at most one step and needs no clock.
    if (!g_sysWindow || a.steps.size() < 2) return;
    const int64_t now = sysGetTimeMs();
    int64_t elapsed = now - a.stepStart;
    if (elapsed < a.steps[a.step].ms) return;
    // Whole loops missed (a long frame) are skipped at once.
    int64_t loop = 0;
    for (const sysCursorStep& step : a.steps) loop += step.ms;
    // A whole loop ends on the step it began with, so just the remainder counts. With steps of 100
    // and 50 ms, 420 ms after the start of step 0 becomes 120, and stepStart moves on by 300.
    if (elapsed >= loop) {
        a.stepStart += elapsed / loop * loop;
        elapsed %= loop;
    }
    // Carries on with the remainder: 120 passes the 100 ms step and leaves 20 in the next.
    // stepStart advances by the step lengths and is not set to now, so late calls do not slow the
    // animation. The loop ends because each step lasts at least 1 ms.
    while (elapsed >= a.steps[a.step].ms) {
        elapsed -= a.steps[a.step].ms;
        a.stepStart += a.steps[a.step].ms;
        a.step = (a.step + 1) % a.steps.size();
    }
    sysCursor* cursor = StepCursor(a, a.step);
    // Neighbouring steps may share a frame; the window is told when the cursor really changes.
    if (cursor != g_sysCursor) {
        g_sysCursor = cursor;
        g_sysWindow->SetCursor(cursor);
    }
}

int sysCursorStepShown() { return static_cast<int>(g_animation.step); }

void sysSetCursorFileLoader(sysCursorFileLoader loader) { g_cursorFileLoader = loader; }

void sysReloadCursorFile() {
    if (!g_sysCursorFile[0] || !g_cursorFileLoader) return;
    // A copy, because sysSetCursor empties g_sysCursorFile and the loader would otherwise see its
    // path vanish once it sets the cursor.
    const std::string path(g_sysCursorFile);
    g_cursorFileLoader(path.c_str());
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
    // Either hook may be unset, and that axis then stays in window pixels. The clamp comes after
    // the mapping, so it applies to view coordinates.
    if (renderer.windowToViewX) cx = renderer.windowToViewX(cx);
    if (renderer.windowToViewY) cy = renderer.windowToViewY(cy);
    if (x) *x = std::max(cx, 0);
    if (y) *y = std::max(cy, 0);
}

void sysSetCursorPos(int x, int y) {
    if (g_sysWindow) g_sysWindow->WarpCursor(x, y);
}

void sysSetIcon(const sysIcon* icon, int which) {
    // A null icon is ignored and leaves the remembered one in place.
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
    // The arguments are built before fork, so the child has nothing left to allocate.
    std::string argument(path);
    char* argv[] = {program, argument.data(), nullptr};
    // Some openers run until the program they started closes, so an
    // intermediate child starts the opener and ends at once: the opener
    // then belongs to the system, and the game neither waits nor reaps.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t opener = 0;
        // _exit leaves without running the exit handlers or flushing the stdio buffers copied from
        // the game. Its code tells the parent whether the opener started, not whether the document
        // opened.
        _exit(posix_spawnp(&opener, program, nullptr, nullptr, argv, environ) == 0 ? 0 : 1);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; giving up would leave the child
    // unreaped.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void sysCursorDone() {
    if (g_sysWindow && (g_sysCursor || !g_animation.frames.empty())) {
        // The window lets go of the cursor before it is destroyed. A still cursor is freed here,
        // the frames of an animation by DropAnimation below.
        g_sysWindow->SetCursor(nullptr);
        if (g_animation.frames.empty()) g_sysWindow->DestroyCursor(g_sysCursor);
    }
    DropAnimation(nullptr);
    g_sysCursor = nullptr;
    g_sysCursorFile[0] = '\0';
    g_sysCursorShown = true;
    g_sysCursorShownForFrame = 0;
    g_sysIconBig = nullptr;
    g_sysIconSmall = nullptr;
}
