#pragma once
// CBonusBar: the row of bonus slots at the bottom of the HUD. The slots
// charge one after another, each in the same time; a charged slot can be
// clicked, which starts its bonus, tells every bonus listener, and empties
// every slot. When the used slot's rings have run down the bonus ends, the
// listeners are told, and charging starts again from the first slot.
//
// Everything that takes time runs as actions on the bar, so pausing the
// bar freezes charging and working alike.

#include "framework/action.h"
#include "framework/layer.h"
#include "gameobjects/level_bonus.h"

#include <string>
#include <utility>
#include <vector>

class CButton;
class CPraticleSystem;
class CRadialProgress;
class CToolTip;

struct SBonusSlot {
    CButton* m_button = nullptr;
    SLevelBonus* m_bonus = nullptr;    // owned by the bar
    CRadialProgress* m_ring = nullptr;
    CRadialProgress* m_icon = nullptr;
    // The slot's lasting effect (charging, ready or working), owned by the
    // HUD layer; held with its id since it removes itself when done.
    CPraticleSystem* m_effect = nullptr;
    int m_effectId = 0;
    CLayer* m_layer = nullptr;
};

class CBonusBar : public CLayer {
public:
    // The level's bonuses as (name, level) in the level file's order. The
    // bar becomes the current bar and starts paused, its slots below the
    // screen. A name the catalogue lacks is reported and gets no slot.
    explicit CBonusBar(std::vector<std::pair<std::string, int>> bonuses);
    ~CBonusBar() override;

    // The current bar, null when none exists.
    static CBonusBar* Get();

    // Slides the slots in and unpauses the bar.
    void Start();
    // Charging starts with the first slot.
    void StartCharging();

    // The bonus at work, null when none works.
    const SLevelBonus* GetActiveBonus() const;
    // The first slot of that bonus: its button's position on the screen;
    // (0, 0) when no slot has the name.
    vec2 GetSlotWorldPos(const std::string& name) const;

    // The level's bonusTimeFactor: working times are multiplied by it.
    void SetTimeFactor(float factor) { m_timeFactor = factor; }
    float GetTimeFactor() const { return m_timeFactor; }

    void OnSlotClicked(CButton* button);
    void OnSlotAccumulate(int slot);
    void OnSlotReady(int slot);
    void OnBonusEnded(int slot);

    // Shows the slot's tooltip while the pointer is over its button; never
    // marks the move handled.
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;

    const std::vector<SBonusSlot>& GetSlots() const { return m_slots; }
    bool IsActive() const { return m_active; }
    int GetActiveSlot() const { return m_activeSlot; }
    int GetHoverSlot() const { return m_hoverSlot; }
    // The slot's lasting effect while it exists.
    CPraticleSystem* GetSlotEffect(int slot) const;
    // Where slot i stands in the bar.
    vec2 GetSlotHome(int slot) const;

private:
    // A self-removing effect at the slot on the level's HUD layer.
    CPraticleSystem* AddEffect(int slot, const std::string& file, int index);
    // Stops the lasting effect's emission and forgets it.
    void DropEffect(int slot);
    void SetEffect(int slot, CPraticleSystem* effect);
    void PlaySound(const std::string& name);
    void Pulse(int slot, float scale);
    void HideToolTip();

    std::vector<SBonusSlot> m_slots;
    bool m_active = false;
    int m_activeSlot = 0;
    int m_hoverSlot = -1;
    // The tooltip layer owns the tooltip; its id says whether it still exists.
    CToolTip* m_toolTip = nullptr;
    int m_toolTipId = 0;
    float m_x0 = 0;
    float m_deltaX = 0;
    float m_timeFactor = 1.0f;
    CAction m_charge;
    CAction m_running;
    CAction m_show;
};
