/*
 * Shows the pointer as a picture or the system arrow and dresses it with particles. Mouse moves
 * carry the trail along and restart a short timer that stops its emitting; presses drop a separate
 * effect that removes itself. m_effectsOn gates both handlers, while m_systemCursor gates
 * SetCursor and keeps EnableTrail from switching effects on. SetCustomCursor sets both flags, and
 * both start as false.
 */
#include "gameobjects/cursor_layer.h"

#include "engine/core/sys_cursor.h"
#include "engine/graphics/cursor_image.h"
#include "engine/graphics/renderer.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"

const SCursor g_cursors[2] = {
    {"data/cursor.png", vec2(9, 7)},
    {"data/menu/custom_cursors/hand.png", vec2(5, 2)},
};

namespace {
constexpr int kRightButton = 2;
// The trail's offset from the hot spot at a screen 768 pixels high.
constexpr float kTrailShiftX = 18.0f, kTrailShiftY = 21.0f;
}  // namespace

CCursorLayer::CCursorLayer() {
    SetName("cursor");
    m_trail = new CPraticleSystem(kTrailFile, true, 0);
    m_trail->SetVisible(true);
    // The layer keeps this one system and pauses only its emitting, so it must not remove itself
    // when it runs empty.
    m_trail->SetAutoRemove(false);
    m_trail->SetEmitStopped(false);

    // The value in options.ini wins; the one from game.ini stands in when there is none.
    const bool fullScreenDefault = CIniValue("game.ini", "defset").GetBool("FullScreen", true);
    const bool fullScreen = CIniValue("options.ini", true).GetBool("FullScreen", fullScreenDefault);
    int desktopWidth = 0, desktopHeight = 0;
    // A desktop 1536 high halves the offset to (9, 10.5); a height of 0 takes the plain offset
    // instead of dividing by it.
    grGetDesktopSize(&desktopWidth, &desktopHeight);
    // In full screen the picture is scaled to the desktop, the offset with it.
    if (fullScreen && desktopHeight > 0)
        m_trail->Move(kTrailShiftX * 768.0f / float(desktopHeight), kTrailShiftY * 768.0f / float(desktopHeight));
    else
        m_trail->Move(kTrailShiftX, kTrailShiftY);
    AddChild(m_trail, 0);
}

void CCursorLayer::SetCustomCursor(bool on) {
    m_effectsOn = on;
    // Cleared before SetCursor, which does nothing in system mode.
    m_systemCursor = !on;
    if (on) {
        // Forces cursor 0 to be made again.
        m_cursorIndex = 1;
        SetCursor(0);
    } else {
        sysSetCursor(nullptr);
    }
    sysShowCursor(true);
}

void CCursorLayer::EnableTrail(bool on) { m_effectsOn = on && !m_systemCursor; }

void CCursorLayer::SetCursor(int index) {
    if (m_systemCursor || index < 0 || index > 1) return;
    // Recorded even if the hand already shows, as the request has to be made anew after each
    // TakeCursorRequest.
    if (index != 0) m_cursorRequested = true;
    if (index == m_cursorIndex) return;
    m_cursorIndex = index;
    const SCursor& cursor = g_cursors[index];
    sysCursor* made = sysCreateCursorFromImage(cursor.file.c_str(), int(cursor.hotSpot.x), int(cursor.hotSpot.y));
    // A picture that cannot be made keeps the cursor there is.
    if (made) sysSetCursor(made);
    sysShowCursor(true);
}

bool CCursorLayer::TakeCursorRequest() {
    const bool requested = m_cursorRequested;
    m_cursorRequested = false;
    return requested;
}

void CCursorLayer::StopTrail() {
    if (m_trail) m_trail->SetEmitStopped(true);
}

void CCursorLayer::HandleMouseMove(int, vec2 pos, SEventHandled*) {
    if (!m_effectsOn || !m_trail) return;
    m_trail->SetShift(pos);
    if (m_trail->IsEmitStopped()) m_trail->SetEmitStopped(false);
    // One stop pending at a time, counted from the latest move.
    if (m_trailStop.IsRunning()) StopAction(m_trailStop);
    m_trailStop = ActWait(kTrailLinger) + ActCallFunc(this, &CCursorLayer::StopTrail);
    Run(m_trailStop);
}

void CCursorLayer::HandleMouseDown(int button, vec2 pos, SEventHandled*) {
    if (button == kRightButton || !m_effectsOn) return;
    auto* effect = new CPraticleSystem(kClickFile, true, 0);
    effect->SetVisible(true);
    effect->SetAutoRemove(true);
    effect->Move(pos);
    AddChild(effect, 0);
    m_clickEffect = effect;
    m_clickEffectId = effect->GetId();
}

CPraticleSystem* CCursorLayer::GetClickEffect() const {
    // The id is checked first, since the pointer may refer to an effect that has removed itself.
    return IChildable::IsAlive(m_clickEffectId) ? m_clickEffect : nullptr;
}
