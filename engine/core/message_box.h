#pragma once
// The message boxes through which the engine and the game report errors,
// warnings and questions. Texts are UTF-8; a text or caption that is not
// valid UTF-8 is shown as "?". Flags are the platform layer's message-box
// flags (0 a plain OK box, 1 OK/Cancel, icons in the high bits).
//
// The boxes go through the platform's one sink. When no box can be shown
// (no display), the text goes to the error stream and to gerr.log. Main
// thread; the caller waits until the box is closed.

namespace plat {
class Window;
}

// The answer is dropped.
void sysMessageBox(const char* text, const char* caption, unsigned flags);
// answer (when given) is called with 0 for OK, 1 for Cancel. The two
// button texts are ignored: the boxes use the system's.
void sysMessageBoxOkCancel(const char* caption, const char* text, const char* okText, const char* cancelText,
                           void (*answer)(int));
// answer is called with 0 for Yes, 1 for No, 2 for Cancel.
void sysMessageBoxYesNoCancel(const char* caption, const char* text, const char* yesText, const char* noText,
                              const char* cancelText, void (*answer)(int));

// The window the boxes belong to, so that they open above it; null before
// it exists and after it is gone.
void sysSetMessageBoxParent(const plat::Window* window);
