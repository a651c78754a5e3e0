/*
 * Edits a short text that is stored only in the label: GetText reads it from there and each change
 * writes it back. A typed character passes through HandleChar, which changes the label, restarts
 * the blink and lays out again, since the cursor's place depends on the text's width. Gaining or
 * losing the focus shows or hides the cursor. The blink that runs is a clone of a prototype, which
 * is rebuilt when the cursor picture or the blink time changes.
 */
#include "gui/text_edit.h"

#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "framework/trace.h"

namespace {

const float kCursorFadeTime = 0.1f;

// A space or a punctuation mark fails this test, so HandleChar consumes it without adding it.
// SetText does not apply the test.
bool Accepted(int ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
           (ch >= 0x410 && ch <= 0x44F);    // Cyrillic capital and small letters, without the two Yo
}

}  // namespace

CTextEdit::CTextEdit(const std::string& imgBg, const std::string& imgCursor, const std::string& font) {
    m_label = new Label(font, Text(), 0);
    // The field owns its label from the start; it is shown only over a
    // background.
    m_label->SetVisible(false);
    AddChild(m_label, 0);
    // Comes last because SetImages and UpdateLayout use the label without a null check.
    SetImages(imgBg, imgCursor);
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::SetImages(const std::string& imgBg, const std::string& imgCursor) {
    if (!imgBg.empty()) {
        if (m_imgBg) m_imgBg->Destroy();
        m_imgBg = new CDrawObjectChild(imgBg);
        m_size = m_imgBg->GetSize();
        // This overwrites an earlier SetMaxTextSize, so a width of your own must be set after the
        // background.
        m_maxTextSize = m_size.x;
        AddChild(m_imgBg, 0);
        // The label lies on top of the background.
        SetChildIndex(m_label, 0);
        m_label->SetVisible(true);
    }
    if (!imgCursor.empty()) {
        if (m_imgCursor) m_imgCursor->Destroy();
        m_imgCursor = new CDrawObjectChild(imgCursor);
        AddChild(m_imgCursor, 0);
        // The prototype acts on one particular picture, so it must be rebuilt before ShowCursor
        // clones it for the new one.
        BuildBlinkPrototype();
        if (m_focused) ShowCursor();
        else m_imgCursor->SetOpacity(0);
    }
    UpdateLayout();
}

void CTextEdit::BuildBlinkPrototype() {
    m_blinkPrototype.Stop();
    if (!m_imgCursor) return;
    // With the default wait of 0.5 one cycle lasts 1.2 seconds: 0.1 in, 0.5 shown, 0.1 out, 0.5
    // hidden. ShowCursor sets full opacity beforehand, so the first fade-in changes nothing
    // visible.
    m_blinkPrototype = (ActOpacityTo(m_imgCursor, 1, kCursorFadeTime, 0, 0) + ActWait(m_blinkTime) +
                        ActOpacityTo(m_imgCursor, 0, kCursorFadeTime, 0, 0) + ActWait(m_blinkTime))
                           .RepeatForever();
}

CTextEdit::Text CTextEdit::GetText() const {
    // The lines keep their breaks, so joined as they are they give the text
    // back exactly, and editing it never adds a line.
    Text text;
    for (const Text& line : m_label->GetLines()) text += line;
    return text;
}

// The width is known only once the label holds the text, so the text is set first and taken back
// if needed. A text exactly as wide as the limit stays; a wider one is refused whole, not cut. The
// caller must lay out afterwards.
void CTextEdit::TrySetText(const Text& text) {
    const Text old = GetText();
    m_label->SetText(text);
    if (m_label->GetSize().x > m_maxTextSize) m_label->SetText(old);
}

void CTextEdit::SetText(const Text& text) {
    TrySetText(text);
    UpdateLayout();
}

void CTextEdit::SetFocus(bool focused) {
    m_focused = focused;
    if (focused) ShowCursor();
    else HideCursor();
}

void CTextEdit::ShowCursor() {
    m_blink.Stop();
    if (!m_imgCursor) return;
    m_imgCursor->SetOpacity(1);
    // A fresh clone starts the cycle from its beginning.
    m_blink = m_blinkPrototype.Clone();
    Run(m_blink);
}

void CTextEdit::HideCursor() {
    if (m_imgCursor) m_imgCursor->SetOpacity(0);
    m_blink.Stop();
}

void CTextEdit::SetBlinkTime(float seconds) {
    m_blinkTime = seconds;
    BuildBlinkPrototype();
}

CTextEdit* CTextEdit::SetAlign(int align) {
    m_align = align;
    UpdateLayout();
    return this;
}

CTextEdit* CTextEdit::SetTextColor(sColor4c color) {
    m_textColor = color;
    m_label->SetColor(color);
    return this;
}

// The present text is not measured again; the limit applies from the next TrySetText on.
CTextEdit* CTextEdit::SetMaxTextSize(float width) {
    m_maxTextSize = width;
    return this;
}

CTextEdit* CTextEdit::SetShiftCursor(vec2 shift) {
    m_shiftCursor = shift;
    UpdateLayout();
    return this;
}

CTextEdit* CTextEdit::SetShiftLabel(vec2 shift) {
    m_shiftLabel = shift;
    UpdateLayout();
    return this;
}

void CTextEdit::UpdateLayout() {
    vec2 p;
    if (m_imgBg) {
        const vec2 size = m_imgBg->GetSize();
        // On a background 200 by 30 the label's point is at x 100 for centre, 0 for left and 200
        // for right, with y 15.
        const float x = m_align == kAlignCenter ? size.x / 2 : m_align == kAlignLeft ? 0 : size.x;
        p = vec2(x, size.y / 2) + m_shiftLabel;
    }
    m_label->SetPos(p);
    m_label->SetAlign(m_align);
    const vec2 s = m_label->GetSize();
    if (m_imgCursor) {
        const float c = m_imgCursor->GetSize().x;
        // The offset from the label's point to the cursor's middle, which puts the cursor's left
        // edge at the end of the text. For a text 60 wide and a cursor 4 wide it is 32 centred, 62
        // left and 2 right, where the text already ends at the point.
        const float x = m_align == kAlignCenter ? c / 2 + s.x / 2 : m_align == kAlignLeft ? c / 2 + s.x : c / 2;
        m_imgCursor->SetAnchor(vec2(0.5f, 0.5f));
        m_imgCursor->MoveBy(vec2(x, 0) + p + m_shiftCursor);
    }
}

bool CTextEdit::Contains(vec2 p) const {
    const vec2 o = LocalToWorld(vec2());
    return o.x < p.x && p.x < o.x + m_size.x && o.y < p.y && p.y < o.y + m_size.y;
}

void CTextEdit::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (button == 2) return;
    if (Contains(pos)) {
        // A press inside that another widget took leaves the focus as it was.
        if (*handled) return;
        *handled = true;
        m_focused = true;
        ShowCursor();
    } else {
        // Any press elsewhere takes the focus, even one another widget took.
        m_focused = false;
        HideCursor();
    }
}

void CTextEdit::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    (void)buttons;
    if (!*handled && Contains(pos)) *handled = true;
}

void CTextEdit::HandleKeyDown(int key, SEventHandled* handled) {
    (void)key;
    // The text itself comes through HandleChar; here the key is only kept from other receivers.
    if (m_focused) *handled = true;
}

void CTextEdit::HandleKeyUp(int key, SEventHandled* handled) {
    (void)key;
    if (m_focused) *handled = true;
}

void CTextEdit::HandleChar(int ch, SEventHandled* handled) {
    if (*handled || !m_focused) return;
    *handled = true;
    if (ch == 8 || ch == 127) {
        Text text = GetText();
        if (!text.empty()) {
            text.pop_back();
            // No width check here: TrySetText would put the old text back if the shorter one were
            // still over a limit lowered later, and nothing could be deleted.
            m_label->SetText(text);
        }
    } else if (ch == 13) {
        // The field is still used after the delegate returns, so the receiver must not delete it
        // during the call.
        m_onEnter.Run(this, nullptr, nullptr);
    } else if (ch == 27) {
        m_onEscape.Run(this, nullptr, nullptr);
    } else if (Accepted(ch)) {
        TraceName = "key";
        TraceValue(ch);
        // Accepted lets through nothing above 0x44F, so the cast to 16 bits loses nothing.
        TrySetText(GetText() + char16_t(ch));
    }
    // Also after a refused character, so the cursor stays visible while the user types.
    ShowCursor();
    UpdateLayout();
}
