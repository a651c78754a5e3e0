#pragma once
// A one-line text entry field: a background picture, a 16-bit text label in
// a bitmap font and a blinking cursor after the text. The pictures and the
// label are children of the field.
//
// The field takes typed characters only while it has the focus, which a
// press inside it gives and any press outside (even one another widget
// handles) takes away. It takes digits, Latin letters and the Cyrillic
// letters U+0410..U+044F, never letting the text grow wider than the
// maximum width; backspace and delete remove the last character; Enter and
// Escape run their delegates. Every character typed into a focused field is
// consumed, and while focused the field consumes key events too.

#include "framework/action.h"
#include "framework/colorable.h"
#include "framework/delegate.h"
#include "framework/layer.h"

#include <limits>
#include <string>

class CDrawObjectChild;
template <class T>
class CTextLabelBMTrasform;

class CTextEdit : public CLayer {
public:
    using Label = CTextLabelBMTrasform<unsigned short>;
    using Text = std::u16string;
    using Event = Delegate<CTextEdit*, void*, void*>;

    enum : int { kAlignCenter = 0, kAlignLeft = 1, kAlignRight = 2 };

    // Picture files (empty names make no picture) and the bitmap font's
    // description file.
    CTextEdit(const std::string& imgBg, const std::string& imgCursor, const std::string& font);
    ~CTextEdit() override;

    // Replaces the pictures whose names are not empty, then lays out. A new
    // background gives the field its size and its maximum text width.
    void SetImages(const std::string& imgBg, const std::string& imgCursor);

    // The new text, unless it is wider than the maximum width; no delegate.
    void SetText(const Text& text);
    Text GetText() const;

    void SetFocus(bool focused);
    bool IsFocused() const { return m_focused; }
    // Shows the cursor and starts its blink from the shown state.
    void ShowCursor();
    // Seconds the cursor stays shown and stays hidden; the running blink
    // keeps its timing until the cursor is shown again.
    void SetBlinkTime(float seconds);
    float GetBlinkTime() const { return m_blinkTime; }

    // 0 centre, 1 left, 2 right; lays out.
    CTextEdit* SetAlign(int align);
    int GetAlign() const { return m_align; }
    CTextEdit* SetTextColor(sColor4c color);
    sColor4c GetTextColor() const { return m_textColor; }
    // The widest the text may become, in pixels.
    CTextEdit* SetMaxTextSize(float width);
    float GetMaxTextSize() const { return m_maxTextSize; }
    // Offsets of the cursor and of the label; each lays out.
    CTextEdit* SetShiftCursor(vec2 shift);
    CTextEdit* SetShiftLabel(vec2 shift);
    vec2 GetShiftCursor() const { return m_shiftCursor; }
    vec2 GetShiftLabel() const { return m_shiftLabel; }

    // Places the label by the alignment and the cursor right after the text.
    void UpdateLayout();
    vec2 GetSize() const { return m_size; }

    Label* GetLabel() const { return m_label; }
    CDrawObjectChild* GetBgImage() const { return m_imgBg; }
    CDrawObjectChild* GetCursorImage() const { return m_imgCursor; }

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;
    void HandleKeyUp(int key, SEventHandled* handled) override;
    void HandleChar(int ch, SEventHandled* handled) override;

    // With the field, when Enter (13) is typed.
    Event m_onEnter;
    // With the field, when Escape (27) is typed.
    Event m_onEscape;

private:
    bool Contains(vec2 pos) const;
    // Gives the label the text, or puts the old text back when the new one
    // is too wide.
    void TrySetText(const Text& text);
    void HideCursor();
    void BuildBlinkPrototype();

    sColor4c m_textColor{255, 255, 255, 255};
    Label* m_label = nullptr;
    // No limit until a background or an explicit width sets one.
    float m_maxTextSize = std::numeric_limits<float>::infinity();
    CDrawObjectChild* m_imgBg = nullptr;
    CDrawObjectChild* m_imgCursor = nullptr;
    vec2 m_size;
    bool m_focused = false;
    vec2 m_shiftCursor;
    vec2 m_shiftLabel;
    int m_align = kAlignLeft;
    float m_blinkTime = 0.5f;
    CAction m_blink;
    CAction m_blinkPrototype;
};
