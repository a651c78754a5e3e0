/*
 * Builds and runs the display shown during a level. The constructor lays out the fixed parts, and
 * SetUpLevel adds what depends on the level; Update calls it until the level has a home object.
 * From then on the clock is held until a mouse press reaches StartOnClick. Mouse moves drive the
 * hover sound and the tooltips of slots and clock. Reset clears the round and m_started, so that
 * the next Update sets the level up afresh. Several nodes that may be destroyed elsewhere are held
 * with their node id, which is checked before the pointer is used.
 */
#include "levelui/hud.h"

#include "engine/core/settings.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gameobjects/game_object.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/hud_internal.h"
#include "levelui/hud_level.h"
#include "levelui/level_hooks.h"

#include <algorithm>
#include <map>

namespace {

// One HUD per level object for the whole run.
std::map<CLevel*, HUD*>& Huds() {
    static std::map<CLevel*, HUD*> huds;
    return huds;
}

}  // namespace

namespace hud {

// Plays a sound that deletes itself when done. The layer takes it over as a child; without a layer
// it is destroyed at once and nothing is heard.
void PlaySoundIn(CLayer* layer, const char* name, int index) {
    CSoundPlayer* sound = CreateSound(name, kSoundEffect, true, true);
    if (!sound) return;
    if (layer) layer->AddChild(sound, index);
    else sound->Destroy();
}

// Takes a pointer to one of the root layer's members, so callers name the layer they want and get
// null while no root layer exists.
CLayer* Root(CLayer* CRootLayer::*member) {
    CRootLayer* root = CRootLayer::Get();
    return root ? root->*member : nullptr;
}

}  // namespace hud

HUD* HUD::Get(CLevel* level) {
    if (!level) level = hud::CurrentLevel();
    // A reference into the map: the lookup adds a null entry for a new level, and assigning to hud
    // below fills it. References into a std::map stay valid when other entries are added.
    HUD*& hud = Huds()[level];
    if (!hud) {
        // First, so that the HUD as a bonus listener joins the level's hooks.
        CLevelHooks::Get();
        hud = new HUD();
        // Without a current level the HUD is kept under the null key and has no level view, which
        // is why m_level is tested before use elsewhere.
        if (level) hud->AdoptLevel(hud::MakeLevelView(level, hud));
    }
    return hud;
}

void HUD::FreeAll() {
    // Each destructor sets its own map entry to null but erases nothing, so the loop's iterator
    // stays valid; the entries go afterwards.
    for (auto& entry : Huds()) delete entry.second;
    Huds().clear();
}

HUD::HUD() {
    SetName("HUD");
    CLevelHooks::Get();
    m_darkCover = new CFaidChild(0.0f, 0.0f, 0.2f, 0.0f);
    m_darkCover->SetName("night");

    CIniValue ini(hud::kInfoFile, "position");
    const vec2 screen = GetScreenSize();

    if (CLayer* host = hud::Root(&CRootLayer::m_curHud)) host->AddChild(this, 0);
    AddChild(m_darkCover, 0);

    bool timer = false;
    cfgGetBool("main", "timer", &timer, false);
    m_devWords = false;
    cfgGetBool("main", "developerWords", &m_devWords, false);

    auto* bar = new CDrawObjectChild(std::string(hud::kFolder) + (timer ? "gamemenu1.png" : "gamemenu.png"));
    bar->SetName("top bar");
    AddChild(bar, 0);
    m_topBarHeight = bar->GetSize().y;

    m_corner = new CLayer();
    m_corner->SetName("corner");
    auto* corner = new CDrawObjectChild(std::string(hud::kFolder) + "gamemenu2.png");
    corner->SetAnchor(vec2(1, 0));
    m_corner->AddChild(corner, 0);
    // The corner sits at the right end of the screen, or at the menu frame's width on a wider one.
    // The resource row below is placed at half this x.
    m_corner->Move(std::min(screen.x, float(CRootLayer::kMenuFrame)), 0);
    AddChild(m_corner, 0);

    m_pressPos = vec2(float(hud::kDesignWidth / 2), float(ini.GetInt("clickToStartY", 0)));

    const std::string folder = hud::kFolder;
    m_pauseButton = new CButton(folder + "pause.png", folder + "pause_pressed.png", folder + "pause_over.png", "");
    m_pauseButton->SetName("pause");
    m_pauseButton->SetClickSound(CreateSound("Click", kSoundEffect, false, false));
    m_pauseButton->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", kSoundEffect, false, false));
    m_pauseButton->SetSwitchTime(0.2f);
    m_pauseButton->Move(ini.GetPoint("pauseBut", vec2()));
    m_pauseButton->m_onClick.AddFunc(this, &HUD::OnPauseClick);
    m_pauseButton->SetHotKey(27);
    m_corner->AddChild(m_pauseButton, 0);

    m_hiddenCountLabel = new CTextLabelBMTrasform<char>(hud::kMediumFont, "0", 0);
    m_hiddenCountLabel->SetName("hidden count");
    m_hiddenCountLabel->Move(ini.GetPoint("hiddenCountPos", vec2()));
    m_corner->AddChild(m_hiddenCountLabel, 0);

    m_slotPicture = folder + "resourceslot.png";
    m_goldSlotPicture = folder + "resourceslot_gold.png";

    CIniValue zones(hud::kInfoFile, "DeadZoneTooltips");
    m_clockDeadZone = zones.GetInt("sizeClock", 0);
    m_centerDeadZone = zones.GetInt("sizeFrameinCenter", 0);

    m_clockLayer = new CLayer();
    m_clockLayer->SetName("clock");
    m_clockLayer->Move(6, 6);
    AddChild(m_clockLayer, 0);

    // The HUD starts invisible; SetUpLevel fades it in.
    SetOpacity(0);

    if (timer) {
        m_timerLabel = new CTextLabelBM<char>("data/Fonts/HugeWhite.fnt", "", 0x11);
        m_timerLabel->SetName("timer");
        m_timerLabel->SetColor(0, 0, 180, 255);
        m_timerLabel->SetPos(vec2(30, 25));
        AddChild(m_timerLabel, 0);
    }

    // The row is empty here, so its spacing can be the configured one from
    // the start.
    m_resourceRow = new CAutoPlaceLayer(ini.GetFloat("deltaResX", 0), CAutoPlaceLayer::kRow, 0x10);
    m_resourceRow->SetName("resources");
    m_resourceRow->Move(m_corner->GetPos().x / 2, 0);
    AddChild(m_resourceRow, 0);
}

HUD::~HUD() {
    // Clears the entry of a HUD that is deleted by another route than FreeAll, so that Get makes a
    // new one instead of returning a dangling pointer.
    for (auto& entry : Huds())
        if (entry.second == this) entry.second = nullptr;
}

void HUD::SetLevel(IHudLevel* level) { m_level = level; }

void HUD::AdoptLevel(std::unique_ptr<IHudLevel> level) {
    // The assignment destroys the view owned before, so m_level must be pointed at the new one
    // right after it.
    m_ownedLevel = std::move(level);
    m_level = m_ownedLevel.get();
}

void HUD::OnPauseClick(CButton*, void*, void*) { OpenGameMenu(); }

void HUD::OpenGameMenu() { CLevelHooks::Get().OpenGameMenu(); }

CGameObject* HUD::HomeObject() const { return m_level ? m_level->GetHomeObj() : nullptr; }

void HUD::Update(float dt) {
    // Tried again on every update until SetUpLevel finds a home object and sets m_started.
    if (!m_started) SetUpLevel();
    // The pause of the clock layer holds both its dial actions and the countdown here, which keeps
    // the two in step.
    if (m_clockLayer->IsPaused()) return;
    ClockStep(dt);
    m_timerElapsed += dt;
    if (m_timerLabel) {
        // At 125.4 seconds whole is 125, shown as 2 minutes and 5 seconds.
        const int whole = int(m_timerElapsed);
        m_timerLabel->SetText(std::to_string(whole / 60) + ":" + FormatNumber(float(whole % 60), 0, 2, ',', '.'));
    }
}

// Prepares one round: the press text, the resource slots, the clock, the blinking home and the
// bonus bar. It reads the goals and the gold time, so both must be set before the first Update
// that finds a home object.
void HUD::SetUpLevel() {
    CGameObject* home = HomeObject();
    if (!home) return;
    const bool gameLevel = m_level->IsGameLevelActive();

    // A press layer handed to the overlay can die with it, so the id decides whether a new one is
    // needed.
    if (!m_pressLayer || !IChildable::IsAlive(m_pressLayerId)) {
        m_pressLayer = new CLayer();
        m_pressLayer->SetName("press to continue");
        m_pressLayerId = m_pressLayer->GetId();
        m_pressLayer->Move(m_pressPos);
        m_pressLayer->SetOpacity(0);
        m_pressLayer->SnapToPixel();
        m_pressLayer->AddChild(new CTextLabelBM<unsigned short>(
                                   "data/fonts/buttonfont.fnt",
                                   CTranslation::Get().GetString("PressToContinue"), 0),
                               0);
        CLayer* effects = hud::Root(&CRootLayer::m_curOverlay);
        // Exactly one owner: the overlay in an active game level, otherwise the unique_ptr. Reset
        // tells the two cases apart by the parent.
        if (gameLevel && effects) effects->AddChild(m_pressLayer, 0);
        else m_ownedPressLayer.reset(m_pressLayer);
    }

    m_shown = false;
    m_started = true;
    m_goalsMet = false;
    m_goalFlights = 0;

    BuildResourceSlots();
    UpdateResourceSlots();

    // The slots drop in from the last one, each a little later; those of
    // the goals (the home's cost, as SetGoals took it) get a border.
    const SMoney goals = m_goalNeeds;
    CAction drops;
    // k counts from the last slot: of three slots the last drops at once, the middle one after
    // 0.07 seconds and the first after 0.14.
    for (int i = m_resourceRow->GetChildCount() - 1, k = 0; i >= 0; --i, ++k) {
        auto* slot = dynamic_cast<CLayer*>(m_resourceRow->GetChild(i));
        if (!slot) continue;
        const std::string resource = slot->GetName();
        slot->SnapToPixel();
        // The slot is shifted by -86 and the action moves it by +86, so it ends where the row
        // placed it.
        slot->MoveBy(0, -86);
        CAction drop = ActWait(0.07f * float(k)) + ActAcceler(ActMoveBy(slot, vec2(0, 86), 0.2f, 0, 0), 1.0f, 0.1f, 0);
        auto goal = goals.find(resource);
        if (goal != goals.end() && goal->second != 0) {
            const float width = m_resourceRow->GetChildSize(slot).x;
            drop = drop + ActCallFunc(this, &HUD::ShowSlotBorder, slot, vec2(-width / 2, 0), resource == "Gold");
        }
        // Joined with | the drops run side by side, each behind its own wait; an empty action is
        // replaced by the first drop.
        drops = drops.IsEmpty() ? CAction(drop) : drops | drop;
    }
    CAction show = ActOpacityTo(this, 1.0f, 0.3f, 0, 0);
    if (!drops.IsEmpty()) show = show + drops;
    // SetShown comes last, so IsShown turns true only after the fade and all drops are over.
    Run(show + ActCallFunc(this, &HUD::SetShown));

    // Without a gold time no dials are built, and so no action is queued that would call
    // OnGoldTimeOut or OnTimeOut.
    if (m_goldTimeLeft != 0) BuildClock();

    // BuildClock has already started its action on this layer; the pause holds it at the beginning
    // until the first click.
    m_clockLayer->SetPause(true);
    m_waitingForClick = true;
    m_pressLayer->SetOpacity(1);
    m_pressLayer->Run(
        (ActOpacityTo(m_pressLayer, 0.3f, 1, 0, 0) + ActOpacityTo(m_pressLayer, 1.0f, 1, 0, 0)).RepeatForever());

    if (gameLevel) {
        CAction blink = ActCallFunc(&HUD::SetObjectSelectState, home, int(kSelectBlink)) + ActWait(0.8f) +
                        ActCallFunc(&HUD::SetObjectSelectState, home, int(kSelectBlinkEnd)) + ActWait(1.5f);
        // After half a second the home blinks for 0.8 seconds and rests for 1.5, over and over,
        // until StartOnClick or Reset stops the action.
        m_homeBlink = ActWait(0.5f) + blink.RepeatForever();
        home->Run(m_homeBlink);
    }

    CLevelHooks& hooks = CLevelHooks::Get();
    if (CLayer* bar = hooks.GetBonusBar()) {
        AddChild(bar, 0);
        hooks.StartBonusBar();
    }
    m_timerElapsed = 0;
}

void HUD::SetObjectSelectState(CGameObject* obj, int kind) {
    if (obj) obj->SetSelectState(EObjectSelectType(kind));
}

// Only the first press after SetUpLevel gets past the test; it releases the clock, ends the home's
// blinking and fades the press text.
void HUD::StartOnClick(SEventHandled* handled) {
    if (!m_waitingForClick) return;
    m_homeBlink.Stop();
    hud::PlaySoundIn(hud::Root(&CRootLayer::m_gui), "LevelStart", 0);
    m_clockLayer->SetPause(false);
    m_waitingForClick = false;
    if (IChildable::IsAlive(m_pressLayerId)) {
        // The endless fade in and out must stop first, or it would go on changing the opacity that
        // the final fade brings to 0.
        m_pressLayer->StopAllActions();
        Run(ActOpacityTo(m_pressLayer, 0, 0.5f, 0, 0));
    }
    CLevelHooks& hooks = CLevelHooks::Get();
    if (hooks.GetBonusBar()) hooks.StartBonusCharging();
    // In a replay the starting press counts as handled; otherwise the tutorial hook may mark it
    // so, and a mark already set is kept.
    if (m_level && m_level->IsReplay()) *handled = true;
    else *handled |= ObjectHooks().OnTutorialEvent(1, "", "");
}

bool HUD::SlotRect(const std::string& resource, vec2* topLeft, vec2* size) const {
    // Finds a slot's background rectangle in world coordinates. On false the two outputs are left
    // untouched, so callers must test the result first.
    auto it = m_slots.find(resource);
    if (it == m_slots.end() || !it->second.background) return false;
    const SSlot& slot = it->second;
    *size = slot.background->GetSize();
    *topLeft = m_resourceRow->LocalToWorld(slot.layer->GetPos() + slot.background->GetPos());
    return true;
}

namespace {

bool Inside(vec2 p, vec2 topLeft, vec2 size) {
    return p.x > topLeft.x && p.x < topLeft.x + size.x && p.y > topLeft.y && p.y < topLeft.y + size.y;
}

}  // namespace

void HUD::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    // The children get the press first; one they handle neither starts the level nor reaches slots
    // and quests.
    CLayer::HandleMouseDown(button, pos, handled);
    if (button == 2 || *handled) return;
    StartOnClick(handled);
    for (auto& entry : m_slots) {
        vec2 topLeft, size;
        if (SlotRect(entry.first, &topLeft, &size) && Inside(pos, topLeft, size) && m_level)
            m_level->HighlightSources(entry.first);
    }
    for (SHudQuestEntry& quest : m_quests) {
        if (quest.done || !quest.row || !quest.row->GetParent()) continue;
        const vec2 size(quest.row->GetLength(), quest.row->GetThickness());
        // A row's position is its centre, so the top left corner lies half the size before it.
        const vec2 centre = quest.row->GetParent()->LocalToWorld(quest.row->GetPos());
        if (Inside(pos, centre - size * 0.5f, size)) SetObjectSelectState(quest.object, kSelectBlink);
    }
}

void HUD::HideToolTip() {
    // A tip that has already died is not passed on, only forgotten.
    if (m_toolTip && IChildable::IsAlive(m_toolTipId)) CLevelHooks::Get().HideToolTip(m_toolTip);
    m_toolTip = nullptr;
    m_toolTipId = 0;
}

void HUD::SetToolTip(IChildable* tip) {
    m_toolTip = tip;
    m_toolTipId = tip ? tip->GetId() : 0;
}

void HUD::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    CLayer::HandleMouseMove(buttons, pos, handled);
    if (m_toolTip && !IChildable::IsAlive(m_toolTipId)) SetToolTip(nullptr);
    // i follows the map's order by resource name, not the order in the row. It must also advance
    // past slots without a rectangle, because m_hoveredSlot stores this number.
    int i = 0;
    for (auto& entry : m_slots) {
        vec2 topLeft, size;
        if (!SlotRect(entry.first, &topLeft, &size)) {
            ++i;
            continue;
        }
        if (Inside(pos, topLeft, size)) {
            // The sound plays on entering a slot, not on each move inside it, and one player is
            // reused while it lives.
            if (m_hoveredSlotName != entry.first) {
                m_hoveredSlotName = entry.first;
                if (!IChildable::IsAlive(m_hoverSoundId)) {
                    m_hoverSound = CreateSound("MouseEnter", kSoundEffect, false, false);
                    m_hoverSoundId = m_hoverSound ? m_hoverSound->GetId() : 0;
                    // In the HUD, which keeps it for the run and lets it play.
                    AddChild(m_hoverSound, -1);
                }
                if (m_hoverSound) {
                    m_hoverSound->Stop();
                    m_hoverSound->Play();
                }
                ++m_hoverSoundsPlayed;
            }
            if (!*handled && m_hoveredSlot != i) {
                m_hoveredSlot = i;
                HideToolTip();
                vec2 at = topLeft;
                CRootLayer* root = CRootLayer::Get();
                // The hook gets the position in the coordinates of the object layer; without that
                // layer it stays in world coordinates.
                if (root && root->m_curObjects) at = root->m_curObjects->GlobalToLocal(topLeft);
                SetToolTip(CLevelHooks::Get().ShowResourceToolTip(entry.first, at, size));
            }
        } else if (m_hoveredSlot == i) {
            // The pointer has left the slot whose tip is showing. -1 lets the clock test below
            // know that no slot is hovered.
            m_hoveredSlotName.clear();
            HideToolTip();
            m_hoveredSlot = -1;
        }
        ++i;
    }

    const vec2 clockTopLeft(GetPauseButtonWorldPos().x + m_pauseButton->GetSize().x / 4, 80);
    const vec2 clockSize(35, 35);
    if (Inside(pos, clockTopLeft, clockSize)) {
        if (!m_toolTip) {
            SetToolTip(CLevelHooks::Get().ShowClockToolTip(clockTopLeft, clockSize));
            *handled = true;
        }
    } else if (m_hoveredSlot == -1) {
        // Outside the clock a tip is hidden only when no slot is hovered, so a slot's tip survives
        // this test.
        HideToolTip();
    }
}

void HUD::HandleKeyDown(int key, SEventHandled* handled) {
    CLayer::HandleKeyDown(key, handled);
    // The typed words are checked on every key press, handled or not.
    if (*handled) OnKeyDown(key);
}

void HUD::OnBonusStart(const SObjectBonus& bonus) {
    if (bonus.m_name != "time") return;
    // While m_timeBonus is set, SetClockPaused leaves the clock layer alone, so other callers
    // cannot restart it during the bonus.
    m_clockLayer->SetPause(true);
    m_timeBonus = true;
}

void HUD::OnBonusEnd(const SObjectBonus& bonus) {
    if (bonus.m_name != "time") return;
    m_timeBonus = false;
    // The end of the bonus restarts the clock only if nothing else holds it: the starting click,
    // completed goals or a decided level.
    if (!m_waitingForClick && !AllGoalsComplete() && !m_decided) m_clockLayer->SetPause(false);
}

CFaidChild* HUD::GetMarketCover() {
    if (!m_marketCover) {
        m_marketCover = new CFaidChild(0.0f, 0.0f, 0.0f, 0.0f);
        m_marketCover->SetName("market cover");
        AddChild(m_marketCover, m_resourceRow->GetIndex() + 1);
    }
    return m_marketCover;
}

float HUD::GetResourceRowLength() const { return m_resourceRow->GetLength(); }
float HUD::GetResourceRowThickness() const { return m_resourceRow->GetThickness(); }

vec2 HUD::GetPauseButtonWorldPos() const { return m_corner->LocalToWorld(m_pauseButton->GetPos()); }

// The stock, goals, slots and quests are emptied, but the level time and gold time keep their
// values. New goals must be set after this call, and before the next Update sets up the level.
void HUD::Reset() {
    m_shown = false;
    m_stock = SMoney();
    m_goalNeeds = SMoney();
    m_started = false;
    m_resourceRow->RemoveAllChildren();
    m_clockLayer->RemoveAllChildren();
    // The slots hold plain pointers to nodes the row has just removed, so they are dropped
    // together with them.
    m_slots.clear();
    // Otherwise the old round's dial action could still report its time as run out.
    m_clockLayer->StopAllActions();
    // This action runs on the home object, so the HUD's own StopAllActions does not reach it.
    m_homeBlink.Stop();
    SetOpacity(0);
    StopAllActions();
    m_darkCover->SetOpacity(0);
    HideToolTip();
    m_hoveredSlot = -1;
    m_hoveredSlotName.clear();
    if (IChildable::IsAlive(m_amberSlotId)) m_amberSlot->Destroy();
    m_amberFlight.Stop();
    m_amberSlot = nullptr;
    m_amberSlotId = 0;
    m_amberFound = false;
    m_hiddenFound = 0;
    m_hiddenCountLabel->SetText("0");
    m_ended = false;
    m_decided = false;
    if (m_questPanelLeft) m_questPanelLeft->Destroy();
    if (m_questPanelRight) m_questPanelRight->Destroy();
    m_questPanelLeft = m_questPanelRight = nullptr;
    m_quests.clear();
    // With a parent the press layer is destroyed here; without one it belongs to m_ownedPressLayer
    // and goes with the reset below.
    if (IChildable::IsAlive(m_pressLayerId) && m_pressLayer->GetParent()) m_pressLayer->Destroy();
    m_ownedPressLayer.reset();
    m_pressLayer = nullptr;
    m_pressLayerId = 0;
    m_waitingForClick = false;
    // The spark hangs in the root's HUD layer, so clearing the clock layer has not removed it.
    if (IChildable::IsAlive(m_sparkId)) m_spark->Destroy();
    m_spark = nullptr;
    m_sparkId = 0;
    m_crystalCount = -3;
    m_crystalEntry = nullptr;
    m_borderSoundPlayed = false;
    m_timeBonus = false;
    m_devWordUsed = false;
}
