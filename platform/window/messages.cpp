#include "platform/window/messages.h"

#include <SDL.h>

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

bool PostQuitMessage(int exitCode) {
    return PostMessage(kMsgQuit, static_cast<uintptr_t>(static_cast<intptr_t>(exitCode)), 0);
}

}  // namespace plat
