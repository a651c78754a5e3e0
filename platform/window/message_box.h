#pragma once
// Modal message boxes. Every box of the program goes through one sink:
// normally the system sink, which shows an SDL box parented to the game
// window when a display exists, and otherwise (headless, or when the box
// cannot be shown) writes "caption: text" to the error stream and gives
// the box's escape answer. Tests swap the sink for a MessageBoxRecorder.
//
// Texts are UTF-8. Main thread only; the caller is blocked while a box is
// open, and no game events are delivered meanwhile.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class Window;

// Buttons in the low four bits, the icon in the next four. The values are
// the ones the engine's callers already pass (0 plain OK box, 1 OK/Cancel).
enum MessageBoxFlags : unsigned {
    kMessageBoxOk = 0x00,
    kMessageBoxOkCancel = 0x01,
    kMessageBoxYesNoCancel = 0x03,
    kMessageBoxYesNo = 0x04,
    kMessageBoxButtonsMask = 0x0f,  // any other button value gives a plain OK box
    kMessageBoxIconError = 0x10,
    kMessageBoxIconWarning = 0x30,
    kMessageBoxIconInformation = 0x40,
    kMessageBoxIconMask = 0xf0,
};

enum class MessageBoxResult { kOk, kCancel, kYes, kNo };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    unsigned flags = kMessageBoxOk;
    const Window* parent = nullptr;  // the game window, or null before it exists / after it is gone
};

using MessageBoxSink = std::function<MessageBoxResult(const MessageBoxRequest&)>;

// Shows the box through the current sink and returns the pressed button.
MessageBoxResult ShowMessageBox(const MessageBoxRequest& request);

// Makes sink the current one and returns the one it replaced; an empty
// sink puts back the system sink.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// The system sink itself. *shown (when given) tells whether a real box was
// shown, or the text went to the error stream; the engine's own sink wraps
// this to copy unshown boxes into its log.
MessageBoxResult SystemMessageBox(const MessageBoxRequest& request, bool* shown = nullptr);

// True when a real box can be shown: a display is there and the video
// driver is not the offscreen or dummy one.
bool CanShowMessageBoxes();

// The answer given when nobody can press a button, and when a box is closed
// without one: OK for a plain box, No for Yes/No, Cancel for the others.
MessageBoxResult EscapeAnswer(unsigned flags);

// Replaces the sink while it lives: records every box and answers from a
// queue of scripted answers, then with the escape answer.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void QueueAnswer(MessageBoxResult answer) { m_answers.push_back(answer); }
    const std::vector<MessageBoxRequest>& Boxes() const { return m_boxes; }
    void Clear() { m_boxes.clear(); }

private:
    MessageBoxSink m_previous;
    std::vector<MessageBoxRequest> m_boxes;
    std::deque<MessageBoxResult> m_answers;
};

}  // namespace plat
