#include "platform/window/message_box.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/window/window.h"

namespace plat {
namespace {

std::mutex g_sinkLock;
MessageBoxSink g_sink;  // empty: the system sink

bool HeadlessDriver(const char* name) {
    return name && (strcmp(name, "offscreen") == 0 || strcmp(name, "dummy") == 0);
}

unsigned Buttons(unsigned flags) {
    unsigned buttons = flags & kMessageBoxButtonsMask;
    switch (buttons) {
        case kMessageBoxOkCancel:
        case kMessageBoxYesNoCancel:
        case kMessageBoxYesNo:
            return buttons;
        default:
            return kMessageBoxOk;
    }
}

void WriteToErrorStream(const MessageBoxRequest& request) {
    if (request.caption.empty())
        fprintf(stderr, "%s\n", request.text.c_str());
    else
        fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    fflush(stderr);
}

// Collects every error SDL sets while it lives. SDL tries several ways to
// show a box and reports only the last failure ("No message system
// available"); the first one (an X server without its core fonts) is the
// one that explains. SDL logs each error at debug level in its error
// category; other messages, and other threads' errors that would have been
// shown, go on to the previous output. The X11 box runs in a forked child,
// whose errors would be lost: the child writes them to the error stream at
// once.
class SdlErrorTrail {
public:
    SdlErrorTrail() {
        SDL_LogGetOutputFunction(&m_output, &m_outputData);
        m_priority = SDL_LogGetPriority(SDL_LOG_CATEGORY_ERROR);
        SDL_LogSetOutputFunction(Collect, this);
        SDL_LogSetPriority(SDL_LOG_CATEGORY_ERROR, SDL_LOG_PRIORITY_DEBUG);
    }
    ~SdlErrorTrail() {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_ERROR, m_priority);
        SDL_LogSetOutputFunction(m_output, m_outputData);
    }
    SdlErrorTrail(const SdlErrorTrail&) = delete;
    SdlErrorTrail& operator=(const SdlErrorTrail&) = delete;

    std::string Text() const { return m_text.empty() ? std::string(SDL_GetError()) : m_text; }

private:
    static void Collect(void* self, int category, SDL_LogPriority priority, const char* message) {
        auto* trail = static_cast<SdlErrorTrail*>(self);
        if (category == SDL_LOG_CATEGORY_ERROR && priority == SDL_LOG_PRIORITY_DEBUG) {
            if (getpid() != trail->m_pid) {
                fprintf(stderr, "message box process: %s\n", message);
                fflush(stderr);
                return;
            }
            if (SDL_ThreadID() == trail->m_thread) {
                if (!trail->m_text.empty()) trail->m_text += "; ";
                trail->m_text += message;
                return;
            }
        }
        if (category == SDL_LOG_CATEGORY_ERROR && priority < trail->m_priority) return;
        if (trail->m_output) trail->m_output(trail->m_outputData, category, priority, message);
    }

    const pid_t m_pid = getpid();
    const SDL_threadID m_thread = SDL_ThreadID();
    SDL_LogOutputFunction m_output = nullptr;
    void* m_outputData = nullptr;
    SDL_LogPriority m_priority = SDL_LOG_PRIORITY_ERROR;
    std::string m_text;
};

// False when SDL could not show the box, with its reasons in *reason.
bool ShowSdlBox(const MessageBoxRequest& request, MessageBoxResult* result, std::string* reason) {
    struct Button {
        MessageBoxResult result;
        const char* label;
    };
    static const Button kOk[] = {{MessageBoxResult::kOk, "OK"}};
    static const Button kOkCancel[] = {{MessageBoxResult::kOk, "OK"}, {MessageBoxResult::kCancel, "Cancel"}};
    static const Button kYesNo[] = {{MessageBoxResult::kYes, "Yes"}, {MessageBoxResult::kNo, "No"}};
    static const Button kYesNoCancel[] = {
        {MessageBoxResult::kYes, "Yes"}, {MessageBoxResult::kNo, "No"}, {MessageBoxResult::kCancel, "Cancel"}};
    // Fixed tables rather than a vector: nothing to copy, nothing to allocate.
    const Button* buttons = kOk;
    size_t count = 1;
    switch (Buttons(request.flags)) {
        case kMessageBoxOkCancel: buttons = kOkCancel, count = 2; break;
        case kMessageBoxYesNoCancel: buttons = kYesNoCancel, count = 3; break;
        case kMessageBoxYesNo: buttons = kYesNo, count = 2; break;
        default: break;
    }
    MessageBoxResult escape = EscapeAnswer(request.flags);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < count; ++i) {
        Uint32 buttonFlags = 0;
        if (i == 0) buttonFlags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].result == escape) buttonFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({buttonFlags, static_cast<int>(i), buttons[i].label});
    }

    SDL_MessageBoxData box = {};
    switch (request.flags & kMessageBoxIconMask) {
        case kMessageBoxIconError: box.flags = SDL_MESSAGEBOX_ERROR; break;
        case kMessageBoxIconWarning: box.flags = SDL_MESSAGEBOX_WARNING; break;
        default: box.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    box.window = request.parent ? static_cast<SDL_Window*>(request.parent->NativeHandle()) : nullptr;
    box.title = request.caption.c_str();
    box.message = request.text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    SdlErrorTrail trail;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        *reason = trail.Text();
        return false;
    }
    *result = pressed >= 0 && pressed < static_cast<int>(count) ? buttons[pressed].result : escape;
    return true;
}

}  // namespace

MessageBoxResult EscapeAnswer(unsigned flags) {
    switch (Buttons(flags)) {
        case kMessageBoxOk: return MessageBoxResult::kOk;
        case kMessageBoxYesNo: return MessageBoxResult::kNo;
        default: return MessageBoxResult::kCancel;
    }
}

bool CanShowMessageBoxes() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return !HeadlessDriver(SDL_GetCurrentVideoDriver());
    if (HeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

MessageBoxResult SystemMessageBox(const MessageBoxRequest& request, bool* shown) {
    MessageBoxResult result = EscapeAnswer(request.flags);
    std::string reason;
    const bool display = CanShowMessageBoxes();
    bool real = display && ShowSdlBox(request, &result, &reason);
    if (shown) *shown = real;
    if (real) return result;
    WriteToErrorStream(request);
    // With a display a missing box is a fault of the set-up (no X server,
    // no core fonts); say why, or nobody can tell.
    if (display) {
        fprintf(stderr, "no message box shown: %s\n", reason.c_str());
        fflush(stderr);
    }
    return EscapeAnswer(request.flags);
}

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) {
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> hold(g_sinkLock);
        sink = g_sink;
    }
    return sink ? sink(request) : SystemMessageBox(request);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
    std::lock_guard<std::mutex> hold(g_sinkLock);
    MessageBoxSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

MessageBoxRecorder::MessageBoxRecorder() {
    m_previous = SetMessageBoxSink([this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        if (m_answers.empty()) return EscapeAnswer(request.flags);
        MessageBoxResult answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxSink(std::move(m_previous)); }

}  // namespace plat
