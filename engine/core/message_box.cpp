/*
 * Both question boxes and the plain one meet in Show, which checks the texts, adds the parent
 * window and hands one request to the platform's sink; the question boxes then turn its result
 * into a number for their callback. Show also puts EngineSink in place when needed, so no set-up
 * call has to come first.
 */
#include "engine/core/message_box.h"

#include <cstring>
#include <string>

#include "engine/core/error_log.h"
#include "engine/core/str.h"
#include "platform/window/message_box.h"

namespace {

// Not owned, and read again for each box, so it must be set to null before the window goes away.
const plat::Window* g_parent = nullptr;

// Null gives an empty string, since std::string cannot be built from a null pointer. One bad byte
// replaces the whole text.
std::string Shown(const char* text) {
    if (!text) return std::string();
    return strIsValidUtf8(text, int(std::strlen(text))) ? std::string(text) : std::string("?");
}

// The system box, and a copy in gerr.log of every box nobody could see.
plat::MessageBoxResult EngineSink(const plat::MessageBoxRequest& request) {
    bool shown = false;
    const plat::MessageBoxResult result = plat::SystemMessageBox(request, &shown);
    if (!shown) logError("%s: %s", request.caption.c_str(), request.text.c_str());
    return result;
}

plat::MessageBoxResult Show(const char* text, const char* caption, unsigned flags) {
    // The engine's sink stands in for the system sink; a sink someone else
    // installed (a test's recorder) stays.
    plat::MessageBoxSink previous = plat::SetMessageBoxSink(EngineSink);
    if (previous) plat::SetMessageBoxSink(std::move(previous));
    plat::MessageBoxRequest request;
    request.text = Shown(text);
    request.caption = Shown(caption);
    request.flags = flags;
    request.parent = g_parent;
    return plat::ShowMessageBox(request);
}

}  // namespace

void sysMessageBox(const char* text, const char* caption, unsigned flags) { Show(text, caption, flags); }

// Caption comes first here, while Show and sysMessageBox take the text first.
void sysMessageBoxOkCancel(const char* caption, const char* text, const char*, const char*, void (*answer)(int)) {
    const plat::MessageBoxResult result = Show(text, caption, plat::kMessageBoxOkCancel);
    if (answer) answer(result == plat::MessageBoxResult::kOk ? 0 : 1);
}

void sysMessageBoxYesNoCancel(const char* caption, const char* text, const char*, const char*, const char*,
                              void (*answer)(int)) {
    const plat::MessageBoxResult result = Show(text, caption, plat::kMessageBoxYesNoCancel);
    if (!answer) return;
    switch (result) {
        case plat::MessageBoxResult::kYes: answer(0); break;
        case plat::MessageBoxResult::kNo: answer(1); break;
        // Any result other than Yes or No counts as Cancel.
        default: answer(2); break;
    }
}

void sysSetMessageBoxParent(const plat::Window* window) { g_parent = window; }
