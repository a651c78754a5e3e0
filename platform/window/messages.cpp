#include "platform/window/messages.h"

#include <SDL.h>

#include <atomic>

namespace plat {

// Posted messages travel through SDL's own event queue, which is safe to
// fill from any thread and wakes a main thread that waits for events; the
// window turns them back into messages in the order they were posted.
bool PostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_USEREVENT;
    event.user.code = static_cast<Sint32>(id);
    event.user.data1 = reinterpret_cast<void*>(wParam);
    event.user.data2 = reinterpret_cast<void*>(lParam);
    return SDL_PushEvent(&event) == 1;
}

namespace {
std::atomic<bool> g_quitPosted{false};
std::atomic<int> g_quitCode{0};
}  // namespace

bool PostQuitMessage(int exitCode) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    g_quitCode = exitCode;
    g_quitPosted = true;
    // Wakes a waiting main thread; the window makes no message of it.
    return PostMessage(kMsgNull, 0, 0);
}

bool QuitPosted() { return g_quitPosted; }

bool TakePostedQuit(Message* out) {
    if (!g_quitPosted.exchange(false)) return false;
    out->id = kMsgQuit;
    out->wParam = static_cast<uintptr_t>(static_cast<intptr_t>(g_quitCode.load()));
    out->lParam = 0;
    return true;
}

}  // namespace plat
