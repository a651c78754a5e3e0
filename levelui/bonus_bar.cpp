/*
 * Runs a row of bonus slots that charge one after another and lets one charged bonus work at a
 * time. The constructor builds two actions in advance: Start plays the entrance, and StartCharging
 * plays a clone of the charging sequence, whose callbacks mark a slot as filling and then as
 * ready. A click on a ready slot stops the charging, empties the other slots and drains the used
 * one over its work time. OnBonusEnded then starts the charging again from the first slot. The
 * particle effects live in the HUD layer, so slots remember them by pointer and id.
 */
#include "levelui/bonus_bar.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/utils.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "gui/radial_progress.h"
#include "levelui/tool_tip_kinds.h"

#include <cmath>

namespace {

CBonusBar* g_current = nullptr;

const char kBackground[] = "data/Menu/Bonus/icon_bg.png";
const char kRing[] = "data/Menu/Bonus/bonus_progress.png";
// A quarter turn back from pointing right, so the sectors start at the top. SetZeroAngle stores it
// wrapped, as about 4.712.
constexpr float kZeroAngle = -3.14159265f / 2;

}  // namespace

CBonusBar::CBonusBar(std::vector<std::pair<std::string, int>> bonuses) {
    // Set before the early return, so that Get also finds a bar without bonuses.
    g_current = this;
    SetPause(true);
    if (bonuses.empty()) return;

    CIniValue ini("data/Menu/Bonus/bonus.ini", "position");
    const vec2 screen = GetScreenSize();
    const float y = float(ini.GetInt("posY", 0));
    // The bar stands at half the screen's width but never beyond 614: a screen 1000 wide gives
    // 500, one 1920 wide gives 614.
    Move(screen.x > 1228 ? 614.0f : screen.x / 2, y);
    m_deltaX = float(ini.GetInt("deltaItemsX", 0));
    const float oneSlot = CIniValue("data/Menu/Bonus/bonus.ini", "time").GetFloat("oneSlot", 0);

    // Unknown names are reported and left out, so the slots that remain
    // stand evenly around the origin.
    std::vector<SLevelBonus*> known;
    // The bar owns the bonuses made here and deletes them in its destructor.
    for (const auto& [name, level] : bonuses) {
        if (SLevelBonus* b = MakeLevelBonus(name, level)) {
            known.push_back(b);
        } else {
            const std::string text = "Wrong bonus name: " + name;
            sysMessageBox(text.c_str(), "Error", 0);
        }
    }
    const int n = int(known.size());
    // Three slots 100 apart start at -100 and stand at -100, 0 and 100.
    m_x0 = -float(n - 1) * m_deltaX / 2;

    bool anyCharge = false, anyShow = false;
    for (int i = 0; i < n; ++i) {
        SBonusSlot slot;
        slot.m_bonus = known[size_t(i)];
        slot.m_layer = new CLayer();
        slot.m_layer->Move(GetSlotHome(i));
        AddChild(slot.m_layer, 0);
        auto* bg = new CDrawObjectChild(kBackground);
        bg->SetAnchor(vec2(0.5f, 0.5f));
        // The index -1 keeps the background beneath the button and the two sectors, which are
        // added at 0.
        slot.m_layer->AddChild(bg, -1);

        const std::string img = slot.m_bonus->GetImage();
        slot.m_button = new CButton(img, img, img, slot.m_bonus->GetDisabledImage());
        slot.m_button->SetClickSound(CreateSound("Click", 1, false, false));
        slot.m_button->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", 1, false, false));
        slot.m_button->m_onClick.AddFunc(this, &CBonusBar::OnSlotClicked);
        // OnSlotReady enables the button once the slot is charged.
        slot.m_button->SetEnabled(false);
        slot.m_layer->AddChild(slot.m_button, 0);

        slot.m_ring = new CRadialProgress(kRing);
        slot.m_icon = new CRadialProgress(img);
        for (CRadialProgress* r : {slot.m_ring, slot.m_icon}) {
            r->SetAnchor(vec2(0.5f, 0.5f));
            // The angle must come before the progress, because only SetProgress rebuilds the
            // outline.
            r->SetZeroAngle(kZeroAngle);
            r->SetProgress(0);
            slot.m_layer->AddChild(r, 0);
        }
        const vec2 p = slot.m_icon->GetPos();
        // Centring a picture of odd size can leave half pixels; -22.5 becomes -22.
        slot.m_icon->SetPos(vec2(std::ceil(p.x), std::ceil(p.y)));

        // The ring and the icon fill side by side, between the two callbacks for this slot.
        CAction step = ActCallFunc(this, &CBonusBar::OnSlotAccumulate, i) +
                       (ActProgress(slot.m_ring, 0, 1, oneSlot) | ActProgress(slot.m_icon, 0, 1, oneSlot)) +
                       ActCallFunc(this, &CBonusBar::OnSlotReady, i);
        // Steps are chained, so a slot begins when the one before it is ready. With 10 seconds for
        // one slot, the third is ready after 30. The first step is taken alone, as there is no
        // sequence to extend yet.
        m_charge = anyCharge ? (m_charge + step) : step;
        anyCharge = true;

        // Below the bottom of the screen, whatever its height.
        const float bgHeight = bg->GetSize().y;
        // The first part of the distance brings the slot's centre to the screen's bottom edge, the
        // half height brings its top there. With a screen 768 high, y 700 and a background 80
        // high, the slot moves down by 108, to 808.
        slot.m_layer->MoveBy(vec2(0, screen.y - y + bgHeight / 2));
        // Slowing down to a crawl of 0.1, not to a stop: with stepped frames
        // a rate falling to nothing leaves the slot short of its place.
        CAction rise = ActWait(0.2f * float(i)) +
                       ActAcceler(ActMoveTo(slot.m_layer, GetSlotHome(i), 0.2f, 0, 0), 1.0f, 0.1f, 0);
        // The entrances run side by side, and only the wait of 0.2 seconds per index staggers
        // them: the third slot sets off after 0.4.
        m_show = anyShow ? (m_show | rise) : rise;
        anyShow = true;
        m_slots.push_back(slot);
    }
}

CBonusBar::~CBonusBar() {
    HideToolTip();
    // Deleted here because the slots hold plain pointers; copying a slot does not copy its bonus.
    for (SBonusSlot& s : m_slots) delete s.m_bonus;
    // A newer bar may have taken the place already, and its entry must survive.
    if (g_current == this) g_current = nullptr;
}

CBonusBar* CBonusBar::Get() { return g_current; }

vec2 CBonusBar::GetSlotHome(int slot) const { return vec2(m_x0 + float(slot) * m_deltaX, 0); }

void CBonusBar::Start() {
    // Empty when no bonus was recognised. Charging does not begin here; it needs a call of
    // StartCharging.
    if (!m_show.IsEmpty()) Run(m_show);
    SetPause(false);
}

void CBonusBar::StartCharging() {
    if (m_charge.IsEmpty()) return;
    // The sequence is needed again after each bonus, so a clone is run and the original kept. The
    // handle lets a click stop it midway.
    m_running = m_charge.Clone();
    Run(m_running);
}

const SLevelBonus* CBonusBar::GetActiveBonus() const {
    // The slot number is not reset when a bonus ends, so m_active decides whether it still counts.
    if (!m_active || m_activeSlot < 0 || m_activeSlot >= int(m_slots.size())) return nullptr;
    return m_slots[size_t(m_activeSlot)].m_bonus;
}

vec2 CBonusBar::GetSlotWorldPos(const std::string& name) const {
    for (const SBonusSlot& s : m_slots)
        if (s.m_bonus->GetName() == name) return s.m_layer->LocalToWorld(s.m_button->GetPos());
    // An unknown name gives the same result as a slot standing at the origin.
    return vec2(0, 0);
}

CPraticleSystem* CBonusBar::GetSlotEffect(int slot) const {
    const SBonusSlot& s = m_slots[size_t(slot)];
    // The effect belongs to the HUD and may be gone before the slot forgets it, so the pointer is
    // used only while its id is alive.
    return s.m_effect && IChildable::IsAlive(s.m_effectId) ? s.m_effect : nullptr;
}

CPraticleSystem* CBonusBar::AddEffect(int slot, const std::string& file, int index) {
    auto* fx = new CPraticleSystem(file, true, 0);
    const vec2 at = m_slots[size_t(slot)].m_layer->GetPos();
    CLayer* hud = CRootLayer::Get()->m_curHud;
    if (!hud) {
        // Without a HUD nothing would own the effect, so it is deleted at once. Callers may pass
        // the null on to SetEffect.
        delete fx;
        return nullptr;
    }
    // The slot's position is in the bar's coordinates and the effect becomes a child of the HUD,
    // hence the conversion.
    fx->Move(hud->NodeToLocal(this, at));
    hud->AddChild(fx, index);
    return fx;
}

void CBonusBar::DropEffect(int slot) {
    // The effect is told to stop emitting and is then forgotten, not destroyed here.
    if (CPraticleSystem* fx = GetSlotEffect(slot)) fx->SetEmitStopped(true);
    SetEffect(slot, nullptr);
}

void CBonusBar::SetEffect(int slot, CPraticleSystem* effect) {
    SBonusSlot& s = m_slots[size_t(slot)];
    s.m_effect = effect;
    s.m_effectId = effect ? effect->GetId() : 0;
}

void CBonusBar::PlaySound(const std::string& name) {
    if (CSoundPlayer* s = CreateSound(name, 1, true, true)) AddChild(s, 0);
}

void CBonusBar::Pulse(int slot, float scale) {
    CLayer* layer = m_slots[size_t(slot)].m_layer;
    // Out to the scale and back to 1, 0.1 seconds each way.
    Run(ActScaleTo(layer, scale, 0.1f, 0) + ActScaleTo(layer, 1.0f, 0.1f, 0));
}

void CBonusBar::OnSlotAccumulate(int slot) {
    DropEffect(slot);
    SetEffect(slot, AddEffect(slot, "data/Particles/BonusAccum.pyro", 0));
}

void CBonusBar::OnSlotReady(int slot) {
    m_slots[size_t(slot)].m_button->SetEnabled(true);
    // This burst is not remembered, so the DropEffect below stops the charging effect and leaves
    // the burst alone.
    AddEffect(slot, "data/Particles/BonusReady.pyro", 0);
    PlaySound("BonusAvailable");
    DropEffect(slot);
    // Beneath the HUD and its slots.
    SetEffect(slot, AddEffect(slot, "data/Particles/BonusReadyIdle.pyro", -1));
    Pulse(slot, 1.2f);
}

void CBonusBar::OnSlotClicked(CButton* button) {
    int k = -1;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].m_button == button) k = int(i);
    // While one bonus works, further clicks are ignored.
    if (k < 0 || m_active) return;
    const SLevelBonus* bonus = m_slots[size_t(k)].m_bonus;
    // The listeners hear of the start before m_active is set and of the end after it is cleared,
    // so GetActiveBonus returns null during both calls.
    CBonusListeners::Get().NotifyStart(bonus);
    // Otherwise further slots would become ready while the bonus works.
    m_running.Stop();
    PlaySound("BonusActivate" + std::to_string(k + 1));
    for (int j = 0; j < int(m_slots.size()); ++j) {
        SBonusSlot& s = m_slots[size_t(j)];
        if (j != k)
            Run(ActProgress(s.m_icon, s.m_icon->GetProgress(), 0, 0.3f) |
                ActProgress(s.m_ring, s.m_ring->GetProgress(), 0, 0.3f));
        DropEffect(j);
        // A slot whose ring is still at 0 has lost nothing and shows no burst. The used slot
        // passes, since its ring is full when its button can be clicked.
        if (s.m_ring->GetProgress() != 0) {
            CPraticleSystem* fx = AddEffect(
                j, j == k ? "data/Particles/BonusActivated.pyro" : "data/Particles/BonusReset.pyro", 0);
            if (j == k) {
                // Only the used slot remembers its effect, so that OnBonusEnded can stop it.
                SetEffect(j, fx);
                Pulse(j, 0.8f);
            }
        }
        s.m_button->SetEnabled(false);
    }
    m_active = true;
    m_activeSlot = k;
    // A work time of 10 with a factor of 1.5 drains the slot in 15 seconds.
    const float work = float(bonus->GetWorkTime()) * m_timeFactor;
    SBonusSlot& used = m_slots[size_t(k)];
    // The drain itself is the timer: the bonus ends when both sectors have reached 0.
    Run((ActProgress(used.m_icon, 1, 0, work) | ActProgress(used.m_ring, 1, 0, work)) +
        ActCallFunc(this, &CBonusBar::OnBonusEnded, k));
}

void CBonusBar::OnBonusEnded(int slot) {
    DropEffect(slot);
    AddEffect(slot, "data/Particles/BonusEnded.pyro", 0);
    PlaySound("BonusEnded");
    m_active = false;
    CBonusListeners::Get().NotifyEnd(m_slots[size_t(slot)].m_bonus);
    StartCharging();
}

void CBonusBar::HideToolTip() {
    // The tooltip may already be gone, so its id is checked before the pointer is used.
    if (m_toolTip && IChildable::IsAlive(m_toolTipId)) m_toolTip->Hide();
    m_toolTip = nullptr;
    m_toolTipId = 0;
}

void CBonusBar::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    (void)buttons, (void)handled;
    for (int k = 0; k < int(m_slots.size()); ++k) {
        const SBonusSlot& s = m_slots[size_t(k)];
        const vec2 size = s.m_button->GetSize();
        // The button's position is its middle, so half the size is taken off to get the top left
        // corner.
        const vec2 corner = s.m_layer->LocalToWorld(s.m_button->GetPos() - size * 0.5f);
        const bool over = corner.x < pos.x && pos.x < corner.x + size.x && corner.y < pos.y && pos.y < corner.y + size.y;
        // Comparing with m_hoverSlot makes one tooltip when the pointer arrives, not one for each
        // motion over the slot.
        if (over && m_hoverSlot != k) {
            m_hoverSlot = k;
            CRootLayer* root = CRootLayer::Get();
            // The corner is in world coordinates; it is converted when there is an object layer
            // and used as it is otherwise.
            const vec2 anchor = root->m_curObjects ? root->m_curObjects->GlobalToLocal(corner) : corner;
            m_toolTip = new CBonusToolTip(s.m_bonus->GetTitleId().c_str(), s.m_bonus->GetTextId(), anchor, size);
            m_toolTipId = m_toolTip->GetId();
        } else if (!over && m_hoverSlot == k) {
            HideToolTip();
            m_hoverSlot = -1;
        }
    }
}
