/*
 * Turns pointer positions into a value between 0 and 1 and draws that value as the track's width.
 * A press, a drag or SetValue writes m_value and then calls UpdateLayout, which derives the
 * track's width, the knob's place and the slider's extent from it. A press starts the drag,
 * motions continue it and a release ends it, with m_dragging carrying the state between the
 * handlers. The hit tests use the track and the knob without a null check, so the handlers ask
 * TakesInput first.
 */
#include "gui/slider.h"

#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"

#include <algorithm>

namespace {

const float kFadeTime = 0.15f;

// A new picture in place of *slot, at the front of the slider's children.
template <class Picture>
Picture* ReplacePicture(CLayer* owner, Picture** slot, const std::string& file) {
    // The old picture goes before its slot is overwritten, because the slider keeps no other
    // pointer to it.
    if (*slot) (*slot)->Destroy();
    *slot = new Picture(file);
    owner->AddChild(*slot, 0);
    return *slot;
}

// Works on each axis alone: (3, 8) and (5, 2) give (5, 8).
vec2 Max(vec2 a, vec2 b) { return vec2(std::max(a.x, b.x), std::max(a.y, b.y)); }

// The borders themselves do not count as inside.
bool StrictlyInside(vec2 p, vec2 from, vec2 to) { return from.x < p.x && p.x < to.x && from.y < p.y && p.y < to.y; }

}  // namespace

CSlider::CSlider(const std::string& track, const std::string& background, const std::string& button,
                 const std::string& buttonLight, const std::string& buttonPressed) {
    SetImages(track, background, button, buttonLight, buttonPressed);
}

CSlider::~CSlider() = default;

void CSlider::SetImages(const std::string& track, const std::string& background, const std::string& button,
                        const std::string& buttonLight, const std::string& buttonPressed) {
    // With all names given, the background ends up at the back and the lit knob at the front,
    // since each new picture is put before the earlier ones.
    if (!background.empty()) ReplacePicture(this, &m_imgBg, background);
    if (!track.empty()) {
        const vec2 full = ReplacePicture(this, &m_imgTrack, track)->GetFullSize();
        // A picture 200 wide at value 0.25 is shown 50 wide, at its full height.
        m_imgTrack->SetSize(vec2(full.x * m_value, full.y));
    }
    if (!button.empty()) ReplacePicture(this, &m_imgBtnNorm, button);
    if (!buttonPressed.empty()) ReplacePicture(this, &m_imgBtnPress, buttonPressed)->SetOpacity(0);
    if (!buttonLight.empty()) {
        ReplacePicture(this, &m_imgBtnLight, buttonLight)->SetOpacity(0);
        // The flag must agree with the new picture's opacity of 0. Left true, it would make
        // FadeLight return early while the pointer stays on the knob, and the new picture would
        // stay dark.
        m_lightOn = false;
    }
    UpdateLayout();
}

CSlider* CSlider::SetValue(float value) {
    // A value from a settings file may lie outside the track; the track is
    // never drawn wider than its picture or with a negative width. NaN is 0.
    m_value = value > 0 ? std::min(value, 1.0f) : 0.0f;
    UpdateLayout();
    return this;
}

CSlider* CSlider::SetShiftBg(vec2 shift) {
    m_shiftBg = shift;
    UpdateLayout();
    return this;
}

CSlider* CSlider::SetShiftTrack(vec2 shift) {
    m_shiftTrack = shift;
    UpdateLayout();
    return this;
}

CSlider* CSlider::SetShiftBtn(vec2 shift) {
    m_shiftBtn = shift;
    UpdateLayout();
    return this;
}

void CSlider::PlaceKnob(CDrawObjectChild* picture, vec2 trackPos, vec2 full, vec2* knob) {
    picture->SetAnchor(vec2(0.5f, 0.5f));
    // The point is the right end of the visible track at half its height. A track at (10, 5), 200
    // by 20 in full and 50 wide now, gives (60, 15) before the button's shift. MoveBy is relative,
    // so keep it directly after SetAnchor.
    picture->CDrawObject::MoveBy(trackPos + vec2(m_imgTrack->GetSize().x, full.y / 2) + m_shiftBtn);
    *knob = Max(*knob, picture->GetSize());
}

void CSlider::UpdateLayout() {
    vec2 bg, full, knob;
    if (m_imgBg) {
        bg = m_imgBg->GetSize();
        m_imgBg->SetPos(m_shiftBg);
    }
    if (m_imgTrack) {
        full = m_imgTrack->GetFullSize();
        // A background of 220 by 30 and a track of 200 by 20 give (10, 5). One negative coordinate
        // is enough to drop both the centring and the shift: 300 by 10 with the same track gives
        // (50, -5), so the track goes to the corner.
        const vec2 centred = (bg - full) / 2;
        // A track larger than the background starts at the slider's corner.
        m_imgTrack->CDrawObject::SetPos(centred.x < 0 || centred.y < 0 ? vec2() : centred + m_shiftTrack);
    }
    if (m_imgBtnNorm && m_imgTrack) {
        // The width has to be set before the knobs are placed, because PlaceKnob reads it back
        // from the track.
        m_imgTrack->SetSize(vec2(full.x * m_value, full.y));
        const vec2 trackPos = m_imgTrack->CDrawObject::GetPos();
        PlaceKnob(m_imgBtnNorm, trackPos, full, &knob);
        if (m_imgBtnPress) PlaceKnob(m_imgBtnPress, trackPos, full, &knob);
        if (m_imgBtnLight) PlaceKnob(m_imgBtnLight, trackPos, full, &knob);
    }
    // Only the pictures' sizes count here; the shifts do not enlarge the extent that the hit tests
    // use.
    m_size = Max(Max(bg, full), knob);
}

// With the track starting at x 100 and 200 wide, a pointer at 150 gives 0.25. The two early
// returns clamp the result and also keep a track of zero width out of the division.
float CSlider::ValueAt(vec2 pos) const {
    const float start = m_imgTrack->LocalToWorld(m_imgTrack->CDrawObject::GetPos()).x;
    const float width = m_imgTrack->GetFullSize().x;
    const float dx = pos.x - start;
    if (dx <= 0) return 0;
    if (dx >= width) return 1;
    return dx / width;
}

// The margin lets the user grab the outer half of a knob that sits at either end. With the slider
// at x 100, 220 wide, and a knob of 20, x may run from 90 to 330, both excluded.
bool CSlider::InSliderArea(vec2 pos) const {
    const vec2 o = LocalToWorld(vec2());
    const float half = m_imgBtnNorm->GetSize().x / 2;
    return o.x - half < pos.x && pos.x < o.x + m_size.x + half && o.y < pos.y && pos.y < o.y + m_size.y;
}

bool CSlider::InInnerArea(vec2 pos) const {
    const vec2 o = LocalToWorld(vec2());
    return StrictlyInside(pos, o, o + m_size);
}

bool CSlider::InKnobArea(vec2 pos) const {
    const vec2 corner = m_imgBtnNorm->LocalToWorld(m_imgBtnNorm->CDrawObject::GetPos());
    return StrictlyInside(pos, corner, corner + m_imgBtnNorm->GetSize());
}

void CSlider::FadePressed(bool in) {
    if (!m_imgBtnPress) return;
    // Stop the old fade before its handle is replaced; afterwards the slider could no longer reach
    // it.
    m_pressAction.Stop();
    m_pressAction = ActOpacityTo(m_imgBtnPress, in ? 1.0f : 0.0f, kFadeTime, 0, 0);
    Run(m_pressAction);
}

void CSlider::FadeLight(bool in) {
    // A fade starts only when the pointer comes onto the knob or leaves it,
    // so moving over the knob never slows a fade down.
    if (!m_imgBtnLight || in == m_lightOn) return;
    m_lightOn = in;
    m_lightAction.Stop();
    m_lightAction = ActOpacityTo(m_imgBtnLight, in ? 1.0f : 0.0f, kFadeTime, 0, 0);
    Run(m_lightAction);
}

void CSlider::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (!TakesInput() || button == 2 || !InSliderArea(pos)) return;
    if (*handled) return;
    *handled = true;
    // Test the knob before the value changes: the layout below moves the knob to the pointer, and
    // a press that missed it could then count as a hit.
    if (InKnobArea(pos)) m_dragging = true;
    FadePressed(true);
    // The value jumps to the pointer even when the knob was missed.
    m_value = ValueAt(pos);
    UpdateLayout();
    // Runs last, so that the receiver sees the new value and layout.
    m_onPress.Run(this, nullptr, nullptr);
}

void CSlider::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    (void)buttons;
    // A drag goes on even over a widget that has already taken the motion. Otherwise such a motion
    // counts as leaving, and the next free motion inside plays the enter sound again.
    if (!TakesInput() || (*handled && !m_dragging)) {
        m_pointerOutside = true;
        return;
    }
    if (InInnerArea(pos)) {
        *handled = true;
        if (m_pointerOutside) {
            OnMouseEnter();
            m_pointerOutside = false;
        }
    } else {
        m_pointerOutside = true;
    }
    FadeLight(InKnobArea(pos));
    if (m_dragging) {
        *handled = true;
        // The pointer may be far outside the slider during a drag; ValueAt then holds the value at
        // 0 or 1.
        m_value = ValueAt(pos);
        UpdateLayout();
        m_onDrag.Run(this, nullptr, nullptr);
    }
}

void CSlider::HandleMouseUp(int button, vec2 pos, SEventHandled* handled) {
    (void)handled;
    if (!TakesInput() || button == 2) return;
    // Runs before the drag flag is cleared, so IsDragging is still true in the receiver when a
    // drag ends here. A release outside ends the drag without this call.
    if (InSliderArea(pos)) m_onRelease.Run(this, nullptr, nullptr);
    // A release anywhere ends the drag.
    m_dragging = false;
    FadePressed(false);
}

void CSlider::OnMouseEnter() {
    // The slider owns the player, which deletes itself when it has played.
    if (CSoundPlayer* player = CreateSound("MouseEnter", kSoundEffect, true, true)) {
        AddChild(player, 0);
        player->Play();
    }
}
