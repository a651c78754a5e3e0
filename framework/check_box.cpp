/*
 * Keeps a check box's pictures, label and checked state in step with the mouse. SetImages, SetText
 * and the shift setters end in UpdateLayout, which computes m_size, the rectangle that Contains
 * tests for both mouse handlers. A click flips m_checked, starts the check mark's fade and then
 * runs the matching delegate. Moves drive the highlight and the enter sound through m_highlighted
 * and m_pointerOutside.
 */
#include "framework/check_box.h"

#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"

#include <algorithm>

CCheckBox::CCheckBox(const std::string& checkMark, const std::string& box, const std::string& highlight,
                     const std::string& disabled) {
    SetImages(checkMark, box, highlight, disabled);
}

CCheckBox::~CCheckBox() = default;

namespace {

// A new picture in place of *slot, at the front of the box's children.
void ReplacePicture(CLayer* owner, CDrawObjectChild** slot, const std::string& file) {
    // Destroy only marks a picture that has a parent, so the old one stays allocated until the
    // layer's next update.
    if (*slot) (*slot)->Destroy();
    *slot = new CDrawObjectChild(file);
    owner->AddChild(*slot, 0);
}

}  // namespace

void CCheckBox::SetImages(const std::string& checkMark, const std::string& box, const std::string& highlight,
                          const std::string& disabled) {
    // Each new picture goes in front of the earlier ones, so a full set ends with disabled
    // frontmost, then highlight, check mark and box.
    if (!box.empty()) ReplacePicture(this, &m_imgBox, box);
    if (!checkMark.empty()) {
        ReplacePicture(this, &m_imgChecked, checkMark);
        m_imgChecked->SetOpacity(0);
    }
    if (!highlight.empty()) {
        ReplacePicture(this, &m_imgHighlight, highlight);
        m_imgHighlight->SetOpacity(0);
    }
    if (!disabled.empty()) {
        ReplacePicture(this, &m_imgDisabled, disabled);
        // Takes the current state, because SetCheckable may have run before this picture existed.
        m_imgDisabled->SetOpacity(m_checkable ? 0.0f : 1.0f);
    }
    UpdateLayout();
}

void CCheckBox::SetText(const std::string& font, const std::string& textKey) {
    // The old label goes in every case: two labels would be drawn over
    // each other.
    if (m_label) m_label->Destroy();
    // Cleared at once so that UpdateLayout doesn't measure or move the label that is going away.
    m_label = nullptr;
    if (!font.empty() && !textKey.empty()) {
        m_label = new Label(font, CTranslation::Get().GetString(textKey), 0);
        m_label->SetColor(m_textColor);
        AddChild(m_label, 0);
        m_label->SetAlign(TEXT_ALIGN_LEFT);
    }
    UpdateLayout();
}

void CCheckBox::SetTextColor(sColor4c color) {
    m_textColor = color;
    if (m_label) m_label->SetColor(color);
}

void CCheckBox::FadeCheckMark(bool in) {
    // The earlier fade is stopped first, or two actions would drive the same opacity.
    m_checkAction.Stop();
    m_checkAction = ActOpacityTo(m_imgChecked, in ? 1.0f : 0.0f, m_timeToCheck, 0, 0);
    Run(m_checkAction);
}

void CCheckBox::FadeHighlight(bool in) {
    m_highlightAction.Stop();
    m_highlightAction = ActOpacityTo(m_imgHighlight, in ? 1.0f : 0.0f, m_timeToHighlight, 0, 0);
    Run(m_highlightAction);
}

void CCheckBox::SetChecked(bool on) {
    FadeCheckMark(on);
    m_checked = on;
}

void CCheckBox::SetCheckable(bool on) {
    if (m_imgDisabled) m_imgDisabled->SetOpacity(on ? 0.0f : 1.0f);
    m_checkable = on;
}

CCheckBox* CCheckBox::SetShiftCheker(vec2 shift) {
    m_shiftPictures = shift;
    UpdateLayout();
    return this;
}

CCheckBox* CCheckBox::SetShiftLighter(vec2 shift) {
    m_shiftHighlight = shift;
    UpdateLayout();
    return this;
}

CCheckBox* CCheckBox::SetShiftText(vec2 shift) {
    m_shiftLabel = shift;
    UpdateLayout();
    return this;
}

// With a 20x20 box, a 60x16 label and a space of (5, 0), m_size is 85x20 and the label goes to
// (25, 10) plus its shift. Shifts move children without changing m_size. SetSpace only stores its
// value, which takes effect at the next call here.
void CCheckBox::UpdateLayout() {
    const vec2 label = m_label ? m_label->GetSize() : vec2();
    const vec2 box = m_imgBox ? m_imgBox->GetSize() : vec2();
    m_size = vec2(box.x + label.x + m_space.x, std::max(box.y, label.y));
    for (CDrawObjectChild* picture : {m_imgDisabled, m_imgChecked, m_imgBox})
        if (picture) picture->SetPos(m_shiftPictures);
    if (m_imgHighlight) m_imgHighlight->SetPos(m_shiftHighlight);
    if (m_label) m_label->Move(vec2(box.x, m_size.y / 2) + m_space + m_shiftLabel);
}

bool CCheckBox::Contains(vec2 p) const {
    // p is compared in world coordinates. The comparisons are strict, so points exactly on an edge
    // miss and an empty m_size is never hit.
    const vec2 o = LocalToWorld(vec2());
    return o.x < p.x && p.x < o.x + m_size.x && o.y < p.y && p.y < o.y + m_size.y;
}

void CCheckBox::PlaySound(const std::string& name) {
    if (CSoundPlayer* player = CreateSound(name, kSoundEffect, true, true)) AddChild(player, 0);
}

void CCheckBox::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (button == 2) return;
    if (*handled || !Contains(pos)) return;
    *handled = true;
    // The click is already consumed here, so even a box lacking these pictures, or an uncheckable
    // one, keeps it from later receivers.
    if (!m_imgChecked || !m_imgBox) return;
    if (!m_checkable) {
        PlaySound("ClickDisabledInvalid");
        return;
    }
    PlaySound("Click");
    const bool on = !m_checked;
    FadeCheckMark(on);
    // Stored before the delegate runs, so a callback that asks IsChecked gets the new state.
    m_checked = on;
    (on ? m_onChecked : m_onUnchecked).Run(this, nullptr, nullptr);
}

void CCheckBox::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    (void)buttons;
    if (!m_checkable) return;
    if (!Contains(pos)) {
        if (m_highlighted) FadeHighlight(false);
        m_highlighted = false;
        m_pointerOutside = true;
        return;
    }
    if (*handled) {
        // A move consumed by an earlier receiver counts as being outside, so the enter sound plays
        // again once the pointer is uncovered. The highlight is left as it is.
        m_pointerOutside = true;
        return;
    }
    *handled = true;
    if (m_pointerOutside) {
        OnMouseEnter();
        m_pointerOutside = false;
    }
    if (m_imgHighlight && !m_highlighted) {
        FadeHighlight(true);
        m_highlighted = true;
    }
}

void CCheckBox::OnMouseEnter() { PlaySound("MouseEnter"); }
