#pragma once
// The heads-up display of one level: the top bar with the pause button and
// the hidden-object counter, the resource slots with the goal needs, the
// round clock, the quest panels at the bottom, the night cover and the
// press-to-continue text that holds the level until the first click. It
// decides when the level is won or lost and says so once through
// m_endEvent.
//
// The HUD reaches its level through IHudLevel (levelui/hud_level.h), so
// that the same HUD runs over the real level and over a test's stand-in.

#include "framework/action.h"
#include "framework/delegate.h"
#include "framework/layer.h"
#include "framework/money.h"
#include "gameobjects/object_hooks.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAutoPlaceLayer;
class CButton;
class CFaidChild;
class CGameObject;
class CLevel;
class CPraticleSystem;
class CSelectableDrawObject;
class CSelectableDrawTransform;
class CSoundPlayer;
class IHudLevel;
template <class T>
class CTextLabelBM;
template <class T>
class CTextLabelBMTrasform;

// One quest: an object must reach a state.
struct SHudQuestEntry {
    CGameObject* object = nullptr;
    int state = 0;
    CAutoPlaceLayer* row = nullptr;    // its label, icons and amounts
    std::string text;                  // translation key, without the placeholder
    bool done = false;
};

class HUD : public CLayer, public IBonusListener {
public:
    enum EEndType : int {
        kWon = 0,
        kLost = 1,
    };

    // The HUD of the level (null: the current one), made on the first
    // request and kept for the rest of the run.
    static HUD* Get(CLevel* level = nullptr);
    // Deletes every HUD made by Get (at shutdown, before graphics and sound
    // close, and between tests).
    static void FreeAll();

    HUD();
    ~HUD() override;

    // The level the HUD reads its home object, number and replay flag from
    // and reports money and disasters to; not owned. Get sets it.
    void SetLevel(IHudLevel* level);
    IHudLevel* GetLevel() const { return m_level; }
    // As SetLevel, the HUD owning the view.
    void AdoptLevel(std::unique_ptr<IHudLevel> level);

    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void OnKeyDown(int key) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;
    void OnBonusStart(const SObjectBonus& bonus) override;
    void OnBonusEnd(const SObjectBonus& bonus) override;

    // --- frame -----------------------------------------------------------
    // Empties the HUD for a replayed or another level.
    void Reset();
    void OpenGameMenu();
    // A black cover just behind the resource row, made on the first call.
    CFaidChild* GetMarketCover();
    float GetTopBarHeight() const { return m_topBarHeight; }
    float GetResourceRowLength() const;
    float GetResourceRowThickness() const;
    int GetClockDeadZone() const { return m_clockDeadZone; }
    int GetCenterDeadZone() const { return m_centerDeadZone; }
    vec2 GetPauseButtonWorldPos() const;
    bool IsShown() const { return m_shown; }
    // The level waits for the click that starts it.
    bool IsWaitingForClick() const { return m_waitingForClick; }
    bool IsStarted() const { return m_started; }
    int GetHoverSoundCount() const { return m_hoverSoundsPlayed; }
    IChildable* GetToolTip() const { return m_toolTip; }
    static void SetObjectSelectState(CGameObject* obj, int kind);

    // --- resources, goals and quests -------------------------------------
    void SetResources(const SMoney& amount);
    void AddResources(const SMoney& amount);
    // All or nothing; false (stock unchanged) when an amount is short.
    bool SubtractResources(const SMoney& amount);
    // Makes the resources known (with their amounts unchanged), so that they
    // get slots.
    void RegisterResources(const SMoney& amount);
    void SetGoals(const SMoney& goals);
    // Resources reaching the home from an object (null: the home object);
    // true when a goal was completed.
    bool DeliverResources(const SMoney& amount, CGameObject* from);
    void UpdateResourceSlots();
    // HUD coordinates of the slot icon's centre; the amber slot for "".
    vec2 GetFlyTarget(const std::string& resource);
    const SMoney& GetStock() const { return m_stock; }
    const SMoney& GetGoalNeeds() const { return m_goalNeeds; }
    int GetGoalFlights() const { return m_goalFlights; }
    bool AreGoalsMet() const { return m_goalsMet; }

    void AddDestination(CGameObject* object, int state, const std::string& text);
    void AddCrystalDestination(CGameObject* object, int state, const std::string& text);
    bool OnObjectState(CGameObject* object, int state);
    void SetDestinationDone(int index, bool done);
    int GetDestinationCount() const { return int(m_quests.size()); }
    std::string GetDestinationText(unsigned index) const;
    const std::vector<SHudQuestEntry>& GetQuests() const { return m_quests; }

    void OnHiddenObjectFound(CGameObject* obj);
    void FlyAmberToSlot(CLayer* icon);
    int GetFoundHiddenCount() const { return m_hiddenFound; }
    bool HasHiddenAmber() const { return m_amberFound; }
    void RemoveHiddenAmber();

    // The control points of a flight from from to to: vertical flights go
    // up to a slot, horizontal ones along to a quest panel.
    static std::vector<vec2> BuildFlightPath(vec2 from, vec2 to, bool horizontal);

    // --- clock and level end ---------------------------------------------
    void SetLevelTime(float seconds);
    void SetGoldTime(float seconds);
    float GetLevelTime() const { return m_levelTime; }
    float GetTimeLeft() const { return m_timeLeft; }
    float GetGoldTimeLeft() const { return m_goldTimeLeft; }
    int GetClockState() const { return m_clockState; }
    // Stops or restarts the clock, the bonus bar's charging and the spark.
    // While every goal is complete the clock stays stopped.
    void SetClockPaused(bool paused);
    bool IsClockPaused() const;
    bool AllGoalsComplete() const;
    void TryFinishLevel(bool force);
    void OnGoldTimeOut();
    void OnTimeOut();
    // Won or lost: the end event has fired for this level.
    bool IsDecided() const { return m_decided; }
    // A developer word changed this level: its result is no record.
    bool UsedDeveloperWords() const { return m_devWordUsed; }

    // Fired once per level with the outcome.
    Delegate<EEndType, void*, void*> m_endEvent;
    // Fired when the gold time runs out.
    Delegate<void*, void*, void*> m_goldTimeOutEvent;

private:
    struct SSlot {
        CLayer* layer = nullptr;
        CSelectableDrawObject* background = nullptr;
        CSelectableDrawTransform* icon = nullptr;
        CTextLabelBM<char>* amount = nullptr;
        CTextLabelBM<char>* need = nullptr;
    };

    void SetUpLevel();
    void OnPauseClick(CButton* button, void*, void*);
    CGameObject* HomeObject() const;
    void SetToolTip(IChildable* tip);
    void ClockStep(float dt);
    void StartOnClick(SEventHandled* handled);
    void SetShown() { m_shown = true; }
    void BuildResourceSlots();
    void ShowSlotBorder(CLayer* slot, vec2 pos, bool gold);
    void FlyGoalCompleted(const std::string& resource, vec2 from);
    void OnGoalFlightLanded(CPraticleSystem* effect, int effectId);
    void CompleteQuest(int index);
    void MarkSlotGoalCompleted(const std::string& resource);
    void ShowDestinationTick(int index);
    CLayer* MakeQuestPanel(bool left);
    void FillQuestRow(SHudQuestEntry& entry, const std::string& text, bool crystal);
    void CreateAmberSlot();
    vec2 ObjectCentre(CGameObject* obj);
    bool SlotRect(const std::string& resource, vec2* topLeft, vec2* size) const;
    void BuildClock();
    void UpdateClockSpark(float elapsed);
    void Decide(EEndType result);
    void Win();
    void HideToolTip();

    IHudLevel* m_level = nullptr;
    std::unique_ptr<IHudLevel> m_ownedLevel;

    CButton* m_pauseButton = nullptr;
    CLayer* m_corner = nullptr;
    SMoney m_stock;
    SMoney m_goalNeeds;
    CAutoPlaceLayer* m_resourceRow = nullptr;
    std::string m_slotPicture;
    std::string m_goldSlotPicture;
    std::map<std::string, SSlot> m_slots;
    float m_levelTime = 0;
    float m_timeLeft = 0;
    float m_goldTimeLeft = 0;
    bool m_started = false;
    CLayer* m_clockLayer = nullptr;
    CFaidChild* m_darkCover = nullptr;
    float m_topBarHeight = 0;
    bool m_waitingForClick = false;
    CLayer* m_pressLayer = nullptr;
    int m_pressLayerId = 0;
    // The press layer of the level behind the main menu, which no layer holds.
    std::unique_ptr<CLayer> m_ownedPressLayer;
    IChildable* m_toolTip = nullptr;
    int m_toolTipId = 0;
    int m_hoveredSlot = -1;
    bool m_amberFound = false;
    IChildable* m_amberSlot = nullptr;
    int m_amberSlotId = 0;
    CAction m_amberFlight;
    int m_hiddenFound = 0;
    bool m_ended = false;      // won
    bool m_decided = false;    // won or lost
    int m_clockDeadZone = 0;
    int m_centerDeadZone = 0;
    CTextLabelBMTrasform<char>* m_hiddenCountLabel = nullptr;
    std::vector<SHudQuestEntry> m_quests;
    CLayer* m_questPanelLeft = nullptr;
    CLayer* m_questPanelRight = nullptr;
    CAction m_homeBlink;
    CPraticleSystem* m_spark = nullptr;
    int m_sparkId = 0;
    vec2 m_clockCentre;
    int m_clockState = 1;
    CTextLabelBM<char>* m_timerLabel = nullptr;
    float m_timerElapsed = 0;
    int m_goalFlights = 0;
    CFaidChild* m_marketCover = nullptr;
    bool m_shown = false;
    bool m_timeBonus = false;
    vec2 m_pressPos;
    bool m_goalsMet = false;
    int m_crystalCount = -3;
    IChildable* m_crystalEntry = nullptr;
    std::string m_hoveredSlotName;
    bool m_borderSoundPlayed = false;
    CSoundPlayer* m_hoverSound = nullptr;
    int m_hoverSoundId = 0;
    int m_hoverSoundsPlayed = 0;
    bool m_devWords = false;
    bool m_devWordUsed = false;
};
