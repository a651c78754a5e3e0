/*
 * Turns pointer and hot-key input into a state, and that state into pictures. The handlers change
 * m_state and run the delegates at once; Update then eases the cover and press times and derives
 * the opacities and the press shift from them, and Draw paints the layers. A held hot key shuts
 * the pointer handlers out, since both drive the same state. The content matrix links drawing and
 * hit testing, so a change to it has to reach the hit box too. The button deletes, draws and
 * colours its pictures and label itself.
 */
#include "gui/button.h"

#include "framework/checked_cast.h"
#include "framework/draw_object.h"
#include "framework/draw_variants.h"
#include "framework/faid.h"
#include "framework/layer.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label.h"

#include <algorithm>
#include <cmath>

namespace {

// Labels sit 3 pixels higher than their anchor says, so text looks centred
// on the button's pictures.
const vec2 kLabelLift(0, 3);

CDrawObject* PictureOrNull(const std::string& file) { return file.empty() ? nullptr : new CDrawObject(file); }

// Moves the anchor of a text label of either width by offset; other nodes
// have no anchor and stay.
void MoveLabelAnchor(IChildable* label, vec2 offset) {
    if (auto* wide = CheckedCast<CTextLabel<unsigned short>>(label)) wide->SetPos(wide->GetPos() + offset);
    else if (auto* narrow = CheckedCast<CTextLabel<char>>(label)) narrow->SetPos(narrow->GetPos() + offset);
}

}  // namespace

// --- CButton -----------------------------------------------------------------

CButton::CButton(std::string normal, std::string pressed, std::string covered, std::string disabled,
                 std::string extra, std::string extraPressed)
    : m_normal(new CDrawObject(normal)),
      m_covered(PictureOrNull(covered)),
      m_pressed(PictureOrNull(pressed)),
      m_disabled(PictureOrNull(disabled)),
      m_extra(PictureOrNull(extra)),
      m_extraPressed(PictureOrNull(extraPressed)) {
    Init();
}

// The arguments name pressed before covered, while the members hold covered first; both extra
// pictures stay null.
CButton::CButton(CDrawObject* normal, CDrawObject* pressed, CDrawObject* covered, CDrawObject* disabled)
    : m_normal(normal), m_covered(covered), m_pressed(pressed), m_disabled(disabled) {
    Init();
}

void CButton::Init() {
    // Moves each picture back by half its own size, so the button's origin is its centre: 100 by
    // 40 gives (-50, -20).
    for (CDrawObject* picture : {m_normal, m_covered, m_pressed, m_extra, m_extraPressed, m_disabled})
        if (picture) picture->SetPos(-(picture->GetSize() * 0.5f));
    // These lie over the normal picture and start unseen. The disabled one keeps its opacity, as
    // Draw shows it instead of the others.
    for (CDrawObject* picture : {m_covered, m_pressed, m_extraPressed})
        if (picture) picture->SetOpacity(0);

    m_hitBox = new CFaidTransform(1.0f, 0.0f, 0.0f, 0.3f);
    m_hitBox->CFaid::SetPos(m_normal->GetPos());
    m_hitBox->SetSize(m_normal->GetSize());
    m_hitBox->SetVisible(false);

    // Must come last: it dereferences m_hitBox.
    OnTransformChanged();
}

// m_enterSound is not deleted here, because the parent layer owns it and would free it a second
// time.
CButton::~CButton() {
    delete m_normal;
    delete m_covered;
    delete m_pressed;
    delete m_disabled;
    delete m_label;
    delete m_hitBox;
    delete m_clickSound;
    delete m_disabledClickSound;
    delete m_extra;
    delete m_extraPressed;
}

vec2 CButton::GetSize() const { return m_normal->GetSize(); }

CButton* CButton::SetLabel(IChildable* label) {
    // Passing the present label again must neither delete it nor move its anchor twice.
    if (label == m_label) return this;
    delete m_label;
    m_label = label;
    // A text shift of (-6, 0) moves the anchor by (-6, -3).
    MoveLabelAnchor(m_label, m_textShift - kLabelLift);
    // The label is no child: it takes the button's colour from here.
    OnColorChanged();
    return this;
}

// Called before a label is set, this only stores the shift, and SetLabel applies it later;
// CSizableButtonText does so in its constructor.
CButton* CButton::SetTextShift(vec2 shift) {
    m_textShift = shift;
    MoveLabelAnchor(m_label, shift - kLabelLift);
    return this;
}

CTextLabel<unsigned short>* CButton::GetTextLabel() const {
    return CheckedCast<CTextLabel<unsigned short>>(m_label);
}

CButton* CButton::SetClickSound(CSoundPlayer* sound) {
    // Setting the same player again must not delete it. Null drops the sound, and the handlers
    // then play none.
    if (sound != m_clickSound) delete m_clickSound;
    m_clickSound = sound;
    return this;
}

CButton* CButton::SetDisabledClickSound(CSoundPlayer* sound) {
    if (sound != m_disabledClickSound) delete m_disabledClickSound;
    m_disabledClickSound = sound;
    return this;
}

CSoundPlayer* CButton::GetEnterSound() const {
    return m_enterSound && IsAlive(m_enterSoundId) ? m_enterSound : nullptr;
}

void CButton::PlaySound(CSoundPlayer* sound) {
    // Stopping first makes a sound that is still running start over. The callers check for null.
    sound->Stop();
    sound->Play();
}

// --- hit tests -----------------------------------------------------------------

bool CButton::HitsClosed(vec2 pos) const {
    vec2 p;
    if (!m_hitBox->TryGlobalToLocal(pos, &p)) return false;
    const vec2 half = m_hitBox->GetSize() * 0.5f;
    return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y;
}

bool CButton::HitsOpen(vec2 pos) const {
    vec2 p;
    if (!m_hitBox->TryGlobalToLocal(pos, &p)) return false;
    const vec2 half = m_hitBox->GetSize() * 0.5f;
    // In a box 100 by 40, p = (50, 0) fails here but passes HitsClosed.
    return -half.x < p.x && p.x < half.x && -half.y < p.y && p.y < half.y;
}

// --- input ---------------------------------------------------------------------

void CButton::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (*handled || m_keyHeld || button == 2) return;
    // A second press while already pressed stays unhandled and does not run m_onPress again.
    if (m_state == kPressed && m_enabled) return;
    if (!HitsClosed(pos)) return;
    *handled = true;
    // A disabled button still takes the press, so nodes that look at handled do not react in its
    // place.
    if (!m_enabled) return;
    m_state = kPressed;
    m_onPress.Run(this, nullptr, nullptr);
}

void CButton::HandleMouseUp(int button, vec2 pos, SEventHandled* handled) {
    if (*handled || m_keyHeld || button == 2) return;
    // An enabled button takes a release only while pressed; a disabled one
    // takes every release, to play its sound.
    if (m_enabled && m_state != kPressed) return;
    // An enabled button released outside the box gives no click; HandleMouseMove is what takes it
    // out of the pressed state.
    if (!HitsClosed(pos)) return;
    *handled = true;
    if (m_enabled && m_clickSound) PlaySound(m_clickSound);
    else if (!m_enabled && m_disabledClickSound) PlaySound(m_disabledClickSound);
    if (!m_enabled) return;
    // Covered, not normal, because the pointer is still over the button. The state is set before
    // the delegates so that they see the new one.
    m_state = kCovered;
    m_onRelease.Run(this, nullptr, nullptr);
    // Runs after the release delegate, which therefore has to leave the button alive.
    m_onClick.Run(this, nullptr, nullptr);
}

void CButton::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    if (m_keyHeld) return;
    if (*handled) {
        // Another node took the motion: the pointer has left this button.
        if (m_state != kNormal) {
            // Leaving while pressed reports a release but no click. The state changes afterwards,
            // so GetState still gives kPressed inside the delegate.
            if (m_state == kPressed) m_onRelease.Run(this, nullptr, nullptr);
            m_state = kNormal;
        }
        m_pointerOutside = true;
        return;
    }
    if (HitsOpen(pos)) {
        *handled = true;
        // m_pointerOutside is left alone here, so a button enabled under a pointer that came in
        // while it was disabled still gets its enter sound on the next motion.
        if (!m_enabled) return;
        if (m_state == kNormal) {
            // Dragging off and back on with buttons at 1 gives press, release, press.
            if (buttons == 1) {
                m_state = kPressed;
                m_onPress.Run(this, nullptr, nullptr);
            } else {
                m_state = kCovered;
            }
        }
        // Kept apart from m_state, because a hot-key click sets the state to normal with the
        // pointer still inside, and that must not play the enter sound again.
        if (m_pointerOutside) {
            OnMouseEnter();
            m_pointerOutside = false;
        }
        return;
    }
    if (m_state != kNormal) {
        if (buttons == 1 && m_state == kPressed) m_onRelease.Run(this, nullptr, nullptr);
        m_state = kNormal;
    }
    m_pointerOutside = true;
}

void CButton::HandleKeyDown(int key, SEventHandled* handled) {
    if (key != m_hotKey || *handled || !m_enabled) return;
    *handled = true;
    // Keeps pointer motion from resetting the pressed state until the key comes up.
    m_keyHeld = true;
    m_state = kPressed;
    m_onPress.Run(this, nullptr, nullptr);
}

void CButton::HandleKeyUp(int key, SEventHandled* handled) {
    if (key != m_hotKey) return;
    // The key is up whatever happens next, so the pointer is never locked
    // out for good; a key-up that no key-down of this button began is no
    // click.
    const bool wasHeld = m_keyHeld;
    m_keyHeld = false;
    if (*handled || !m_enabled || !wasHeld) return;
    if (m_clickSound) PlaySound(m_clickSound);
    *handled = true;
    m_state = kNormal;
    m_onRelease.Run(this, nullptr, nullptr);
    m_onClick.Run(this, nullptr, nullptr);
}

void CButton::OnMouseEnter() {
    // One player serves repeated entries; a new one is made only after the layer has deleted it.
    if (CSoundPlayer* sound = GetEnterSound()) {
        PlaySound(sound);
        return;
    }
    // The player lives in the parent layer; without one there is nowhere
    // to keep it.
    CLayer* parent = GetParent();
    if (!parent) return;
    m_enterSound = CreateSound("MouseEnter", kSoundEffect, true, false);
    m_enterSoundId = m_enterSound ? m_enterSound->GetId() : 0;
    parent->AddChild(m_enterSound, 0);
}

// --- frame ---------------------------------------------------------------------

void CButton::Update(float dt) {
    // Clamped to 0..m_switchTime. A press also lets the cover time fall, since the state is then
    // no longer covered.
    if (m_state == kCovered) m_coverTime = std::min(m_coverTime + dt, m_switchTime);
    else m_coverTime = std::max(m_coverTime - dt, 0.0f);

    // A press runs its animation to the end even when the click is shorter.
    if (m_state == kPressed || m_pressRunning) {
        // With a switch time of 0.2 and dt 0.15, a click released after one frame goes 0.15, then
        // 0.30 cut to 0.2, and only then falls. While held, each frame is cut back to 0.2, so the
        // picture stays full.
        m_pressTime += dt;
        m_pressRunning = true;
        if (m_pressTime > m_switchTime) {
            m_pressTime = m_switchTime;
            m_pressRunning = false;
        }
    } else {
        m_pressTime = std::max(m_pressTime - dt, 0.0f);
    }

    // Guards the divisions below against a switch time of 0.
    const bool timed = m_switchTime > 0;
    if (m_covered) m_covered->SetOpacity(timed ? m_coverTime / m_switchTime : (m_state == kCovered ? 1.0f : 0.0f));
    if (m_pressed) {
        const float opacity = timed ? m_pressTime / m_switchTime : (m_state == kPressed ? 1.0f : 0.0f);
        m_pressed->SetOpacity(opacity);
        // The extra has no fade of its own: without a pressed picture it keeps the zero opacity
        // from Init.
        if (m_extraPressed) m_extraPressed->SetOpacity(opacity);
    }
    if (timed) {
        // A press shift of (0, 4) at 0.1 of 0.2 seconds passes (0, 2).
        m_content.Move(m_pressShift * (m_pressTime / m_switchTime));
        // The hit box lies under the content, so it follows the shift.
        m_hitBox->SetParentMatrix(m_content.GetMatrix());
    }
}

void CButton::Draw() {
    m_content.SetMatrix();
    // A disabled button without a disabled picture goes on showing the normal set.
    const bool showDisabled = !m_enabled && m_disabled;
    if (showDisabled) {
        m_disabled->Render();
    } else {
        // The order matters: the covered and pressed pictures fade in on top of the normal one.
        m_normal->Render();
        if (m_covered) m_covered->Render();
        if (m_pressed) m_pressed->Render();
        if (m_extra || m_extraPressed) {
            // The extras stay where the button is: no press shift.
            SetMatrix();
            if (m_extra) m_extra->Render();
            if (m_extraPressed) m_extraPressed->Render();
            ResetMatrix();
        }
        m_hitBox->DrawIfVisible();
    }
    if (m_label) {
        m_label->DrawIfVisible();
        // Shows from the next frame on.
        if (IColorable* colour = CheckedCast<IColorable>(m_label)) {
            // Written on each draw, so a colour set on the label from outside does not last.
            if (showDisabled) colour->SetColor(0, 0, 0, 100);
            else colour->SetColor(255, 255, 255, 255);
        }
    }
    m_content.ResetMatrix();
}

void CButton::OnColorChanged() {
    const sColor4c colour = GetColor();
    // The two extra pictures are not in this list, so the button's colour is not passed to them.
    for (CDrawObject* picture : {m_normal, m_covered, m_pressed, m_disabled})
        if (picture) picture->SetParentColor(colour);
    if (IColorable* label = CheckedCast<IColorable>(m_label)) label->SetParentColor(colour);
}

void CButton::OnTransformChanged() {
    // The content has to take the new matrix first, as the hit box reads it from there.
    m_content.SetParentMatrix(GetMatrix());
    m_hitBox->SetParentMatrix(m_content.GetMatrix());
}

// --- variants ----------------------------------------------------------------

namespace {

CDrawObject* FrameOrNull(const std::string& format, vec2 size) {
    return format.empty() ? nullptr : new CDrawRepeat(format.c_str(), size);
}

}  // namespace

// The normal frame skips FrameOrNull because the base class needs a picture there even for an
// empty name.
CSizableButtonText::CSizableButtonText(vec2 size, std::string normal, std::string pressed, std::string covered,
                                       std::string disabled)
    : CButton(new CDrawRepeat(normal.c_str(), size), FrameOrNull(pressed, size), FrameOrNull(covered, size),
              FrameOrNull(disabled, size)) {
    SetTextShift(vec2(-6, 0));
}

CSizableButtonText::~CSizableButtonText() = default;

CMyButton::CMyButton(std::string normal, std::string pressed, std::string covered, std::string disabled)
    : CButton(std::move(normal), std::move(pressed), std::move(covered), std::move(disabled)) {}

CMyButton::~CMyButton() = default;

void CMyButton::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    // The base works on a copy: motion already taken by another node still counts as leaving,
    // while a hit marks only the copy.
    SEventHandled own = *handled;
    CButton::HandleMouseMove(buttons, pos, &own);
}
