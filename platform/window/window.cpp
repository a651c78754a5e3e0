/*
 * Runs the engine's window on SDL2 and turns SDL's events into a queue of window messages. Events
 * pass from SDL through the translator into a deque: PumpEvents moves all that are pending, while
 * PeekMessage fetches them singly and only when the deque is empty. A termination signal joins the
 * same path as a made-up SDL_QUIT, and a posted quit is handed out only once both queues have run
 * dry. Create starts the video system before it opens the window, and the destructor shuts SDL
 * down as a whole. Cursors stay in a list owned by the window until they are destroyed or the
 * window goes.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/window/event_translator.h"
#include "platform/window/termination.h"

namespace plat {

// The pixels are a copy of their own, so GetCursorPicture can return them after the caller's array
// is gone and also where sdl is null.
struct Cursor {
    SDL_Cursor* sdl;  // null on the offscreen driver, which draws no pointer
    std::vector<uint32_t> argb;
    int width, height, hotX, hotY;
};

// Keeps the translator and the queues out of the header. The queue is a deque because translated
// messages join at the back while DefaultHandling puts its follow-up messages at the front.
struct Window::Impl {
    explicit Impl(SDL_Window* window) : translator(window) {}
    EventTranslator translator;
    std::deque<Message> queue;
    std::vector<Cursor*> cursors;
    Cursor* current = nullptr;
};

namespace {

// A variable that is set but empty counts as no display.
bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool InitVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The hints must come before SDL_InitSubSystem, which picks the driver and sets up signal
    // handling. A driver named in SDL_VIDEODRIVER is left to stand, even without a display.
    if (!std::getenv("SDL_VIDEODRIVER") && !HaveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Termination signals are ours (termination.h): SDL's own handlers only
    // queue a quit event, which nothing reads once the main loop is stuck.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    InstallTerminationHandlers();
    // Has to follow the start of the video system: it asks for the driver's name and looks only
    // for an Xlib that is already loaded.
    WatchDisplayConnection();
    return true;
}

// How often a wait looks for a termination request: the signal may reach
// any thread, so it need not wake the one that waits.
constexpr int kWaitSliceMs = 100;

SDL_Window* Sdl(void* native) { return static_cast<SDL_Window*>(native); }

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string* error) {
    // Capture is ours to decide (the engine may end it during a drag).
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (!InitVideo(error)) return nullptr;
    // SDL reads these attributes when it creates the window, so setting them after
    // SDL_CreateWindow would be too late for the window's pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // The marker is INT_MIN, not -1, so ordinary negative positions, as on a monitor left of the
    // main one, still go through unchanged.
    const int x = desc.x == kWindowCentered ? SDL_WINDOWPOS_CENTERED : desc.x;
    const int y = desc.y == kWindowCentered ? SDL_WINDOWPOS_CENTERED : desc.y;
    SDL_Window* native = SDL_CreateWindow(desc.title.c_str(), x, y, desc.width, desc.height, flags);
    if (!native) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(native, std::make_unique<Impl>(native)));
}

Window::Window(void* native, std::unique_ptr<Impl> impl) : m_native(native), m_impl(std::move(impl)) {}

// Capture and cursors are released while the window and the video system still exist. SDL_Quit
// ends every SDL subsystem, not just video, so other users of SDL in the process must be finished
// by now.
Window::~Window() {
    Message unread;
    TakePostedQuit(&unread);  // a quit asked of this window goes with it
    m_impl->translator.SetCapture(false);
    for (Cursor* c : m_impl->cursors) {
        if (c->sdl) SDL_FreeCursor(c->sdl);
        delete c;
    }
    SDL_DestroyWindow(Sdl(m_native));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// --- messages

void Window::TakeTermination() {
    // Taking the request clears it, so one request makes one quit event however often the messages
    // are polled.
    if (!TakeTerminationRequest()) return;
    // The event goes straight to the translator and not through SDL's own queue. It therefore
    // lands behind messages already translated but ahead of events SDL still holds.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    m_impl->translator.Translate(quit, m_impl->queue);
}

// Key and capture state advance with each event translated here, so after this call they can be
// ahead of the messages the program has taken.
void Window::PumpEvents() {
    TakeTermination();
    SDL_Event event;
    while (SDL_PollEvent(&event)) m_impl->translator.Translate(event, m_impl->queue);
}

bool Window::PeekMessage(Message* out) {
    TakeTermination();
    // One SDL event at a time, so that capture and held keys follow the
    // messages taken so far, not events still waiting behind them.
    SDL_Event event;
    // A loop, because an event may translate into no message at all.
    while (m_impl->queue.empty()) {
        if (SDL_PollEvent(&event)) {
            m_impl->translator.Translate(event, m_impl->queue);
            continue;
        }
        if (!QuitPosted()) return false;
        // SDL_PollEvent also says "none" at the end of a pump cycle, while
        // events posted since then still wait behind that point. The quit
        // comes only when SDL's queue is truly empty: it was asked for
        // after every message posted before it, so those are in there now.
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            m_impl->translator.Translate(event, m_impl->queue);
            continue;
        }
        return TakePostedQuit(out);
    }
    *out = m_impl->queue.front();
    m_impl->queue.pop_front();
    return true;
}

// True means that PeekMessage is worth calling; nothing is taken here. It is also returned for a
// posted quit or a pending termination request, while the queue itself is still empty.
bool Window::WaitMessage(int timeoutMs) {
    SDL_Event event;
    while (m_impl->queue.empty() && SDL_PollEvent(&event)) m_impl->translator.Translate(event, m_impl->queue);
    const Uint64 start = SDL_GetTicks64();
    while (m_impl->queue.empty() && !QuitPosted() && !TerminationPending()) {
        int slice = kWaitSliceMs;
        if (timeoutMs >= 0) {
            const Uint64 passed = SDL_GetTicks64() - start;
            // A timeout of 0 returns here on the first pass, after the events already pending were
            // translated above.
            if (passed >= static_cast<Uint64>(timeoutMs)) return false;
            // With a timeout of 250 ms and no events, the waits are about 100, 100 and 50 ms. A
            // negative timeout keeps the full slice each time, so termination requests are noticed
            // there as well.
            slice = static_cast<int>(std::min<Uint64>(static_cast<Uint64>(timeoutMs) - passed, kWaitSliceMs));
        }
        // Some events make no message (joystick, unknown keys): wait on.
        if (SDL_WaitEventTimeout(&event, slice)) m_impl->translator.Translate(event, m_impl->queue);
    }
    return true;
}

// Closing runs in steps that each pass through the program: Alt+F4 yields kMsgClose, and that
// yields kMsgDestroy if it comes back here. A program that handles kMsgClose itself and does not
// pass it on keeps its window open. The new message goes to the front, so it overtakes input that
// is already queued.
intptr_t Window::DefaultHandling(const Message& message) {
    if (message.id == kMsgClose) {
        Hide();
        m_impl->queue.push_front(Message{kMsgDestroy, 0, 0});
    } else if (message.id == kMsgSysKeyDown && message.wParam == static_cast<uintptr_t>(kVkF4) &&
               (message.lParam & kKeyAltDown)) {
        m_impl->queue.push_front(Message{kMsgClose, 0, 0});
    }
    return 0;
}

bool Window::KeyHeld(int vk) const { return m_impl->translator.KeyHeld(vk); }

void Window::SetCapture() { m_impl->translator.SetCapture(true); }
void Window::ReleaseCapture() { m_impl->translator.SetCapture(false); }
bool Window::HasCapture() const { return m_impl->translator.Captured(); }

// --- window operations

void Window::SetTitle(const std::string& utf8) { SDL_SetWindowTitle(Sdl(m_native), utf8.c_str()); }

std::string Window::Title() const {
    const char* title = SDL_GetWindowTitle(Sdl(m_native));
    return title ? title : "";
}

void Window::Show() { SDL_ShowWindow(Sdl(m_native)); }
void Window::Hide() { SDL_HideWindow(Sdl(m_native)); }
void Window::Raise() { SDL_RaiseWindow(Sdl(m_native)); }
bool Window::HasInputFocus() const { return SDL_GetKeyboardFocus() == Sdl(m_native); }
void Window::Minimize() { SDL_MinimizeWindow(Sdl(m_native)); }
void Window::Restore() { SDL_RestoreWindow(Sdl(m_native)); }

bool Window::SetFullScreen(bool on) {
    return SDL_SetWindowFullscreen(Sdl(m_native), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::IsFullScreen() const {
    // SDL's desktop flag contains the plain fullscreen bit, so this test would match either kind
    // of full screen.
    return (SDL_GetWindowFlags(Sdl(m_native)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetPosition(int x, int y) { SDL_SetWindowPosition(Sdl(m_native), x, y); }

void Window::GetPosition(int* x, int* y) const { SDL_GetWindowPosition(Sdl(m_native), x, y); }

void Window::SetClientSize(int width, int height) { SDL_SetWindowSize(Sdl(m_native), width, height); }

int Window::Width() const {
    int w = 0;
    SDL_GetWindowSize(Sdl(m_native), &w, nullptr);
    return w;
}

int Window::Height() const {
    int h = 0;
    SDL_GetWindowSize(Sdl(m_native), nullptr, &h);
    return h;
}

bool Window::DesktopSize(int* width, int* height) const {
    int display = SDL_GetWindowDisplayIndex(Sdl(m_native));
    SDL_DisplayMode mode;
    // On failure neither output is written, so callers must not read them after false.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
    if (width) *width = mode.w;
    if (height) *height = mode.h;
    return true;
}

namespace {

// A surface over the caller's pixels (not copied; SDL copies what it keeps).
SDL_Surface* WrapPixels(const uint32_t* argb, int width, int height) {
    // The upper limit also keeps the row size small: at most 4096 * 4 = 16384 bytes, far from
    // overflowing an int.
    if (!argb || width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    // Rows are taken as tightly packed, so a picture 32 pixels wide has 128 bytes per row. The
    // const_cast is there because SDL's parameter is not const.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

bool Window::SetIcon(const uint32_t* argb, int width, int height) {
    SDL_Surface* surface = WrapPixels(argb, width, height);
    if (!surface) return false;
    SDL_SetWindowIcon(Sdl(m_native), surface);
    SDL_FreeSurface(surface);
    return true;
}

void Window::SetScreenSaverAllowed(bool allowed) {
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

// --- cursor

Cursor* Window::CreateCursor(const uint32_t* argb, int width, int height, int hotX, int hotY, std::string* error) {
    // This check runs before the one on the picture, so a width of 0 with hot spot 0 is reported
    // as a bad hot spot, since 0 >= 0.
    if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        if (error) *error = "the cursor's hot spot lies outside its picture";
        return nullptr;
    }
    SDL_Surface* surface = WrapPixels(argb, width, height);
    if (!surface) {
        if (error) *error = "the cursor picture is empty or too large";
        return nullptr;
    }
    SDL_Cursor* sdl = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    // On the offscreen driver a missing SDL cursor is accepted and stored as null; on any other
    // driver it is an error.
    if (!sdl && VideoDriverName() != "offscreen") {
        if (error) *error = std::string("cannot make the cursor: ") + SDL_GetError();
        return nullptr;
    }
    Cursor* cursor = new Cursor{sdl, std::vector<uint32_t>(argb, argb + size_t(width) * height), width, height, hotX, hotY};
    m_impl->cursors.push_back(cursor);
    return cursor;
}

// The pointer is only compared until it is found in the list, so null or a cursor destroyed
// earlier does nothing.
void Window::DestroyCursor(Cursor* cursor) {
    auto& list = m_impl->cursors;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it != cursor) continue;
        // SDL puts the default cursor back when the current one is freed.
        if (cursor->sdl) SDL_FreeCursor(cursor->sdl);
        // Otherwise CurrentCursor would go on returning the freed object.
        if (m_impl->current == cursor) m_impl->current = nullptr;
        delete cursor;
        list.erase(it);
        return;
    }
}

// The pointer is kept without a look at the list, so it must be null or a live cursor of this
// window. It is remembered even when sdl is null and the arrow is shown, so CurrentCursor gives
// the same answer in headless runs.
void Window::SetCursor(Cursor* cursor) {
    m_impl->current = cursor;
    SDL_SetCursor(cursor && cursor->sdl ? cursor->sdl : SDL_GetDefaultCursor());
}

const Cursor* Window::CurrentCursor() const { return m_impl->current; }

// The list is searched by address before anything is read through the pointer, so a destroyed
// cursor is refused. Each output may be null when the caller does not need it.
bool Window::GetCursorPicture(const Cursor* cursor, std::vector<uint32_t>* argb, int* width, int* height, int* hotX,
                              int* hotY) const {
    const auto& list = m_impl->cursors;
    if (!cursor || std::find(list.begin(), list.end(), cursor) == list.end()) return false;
    if (argb) *argb = cursor->argb;
    if (width) *width = cursor->width;
    if (height) *height = cursor->height;
    if (hotX) *hotX = cursor->hotX;
    if (hotY) *hotY = cursor->hotY;
    return true;
}

void Window::ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// SDL_QUERY only reports the state and changes nothing.
bool Window::CursorShown() const { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

// Subtracts the window's position from the pointer's desktop position: a pointer at (500, 300)
// with the window at (400, 350) gives (100, -50), which lies above the client area.
void Window::GetCursorPos(int* x, int* y) const {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(Sdl(m_native), &wx, &wy);
    if (x) *x = gx - wx;
    if (y) *y = gy - wy;
}

void Window::WarpCursor(int x, int y) { SDL_WarpMouseInWindow(Sdl(m_native), x, y); }

// SDL returns null while no video driver is running, which becomes an empty string here.
std::string VideoDriverName() {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace plat
