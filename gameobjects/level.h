#pragma once
// The model of one level while it is played: its objects and workers, the
// home object workers start from, the player's purse with a money-changed
// signal, its name, number and folder, the parsed level file, pending
// resource-triggered disasters and the difficulty factors. It has no update
// of its own; objects and workers run on the game layers and find each
// other here.
//
// Two instances exist for the whole run: the game level and the level that
// plays itself behind the main menu. GetCurrent names the one in play.
//
// The level reaches the HUD, the bonus bar, the tutorial and the front end
// only through IObjectHooks; those stand above this folder.

#include "framework/action.h"
#include "framework/delegate.h"
#include "framework/money.h"
#include "gameobjects/path_graph.h"

#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

class CGameObject;
class CHomeObj;
class CLayer;
class CSoundPlayer;
class CSortLayer;
class CWaterLayer;
class CWorker;
class IObjectHooks;
class IChildable;
class ILoadProgress;

// A disaster waiting for the purse to hold enough of one resource.
struct SDisasterTrigger {
    std::string m_resource;
    int m_count = 0;
};

struct SResourceDisaster {
    SDisasterTrigger m_trigger;
    CAction m_action;
};

class CLevel : public IDelegateCalled {
public:
    enum EMode : unsigned char { kGameLevel = 0, kMenuLevel = 1 };
    enum EDisasterType { kEarthQuake = 0, kSandStorm = 1, kSnowStorm = 2 };
    // FindRoute's and PlaceOrder's answers.
    enum ERouteResult { kRouteFound = 0, kNoWorker = 1, kWayBlocked = 2 };

    // Defaults used when a data file lacks a value the level divides by or
    // multiplies with (the fault is reported, the level stays playable).
    static constexpr float kDefaultGoldRatio = 1.0f;
    static constexpr float kDefaultTimeFactor = 1.0f;
    static constexpr float kDefaultBonusTimeFactor = 1.0f;
    static constexpr const char* kLevelsRoot = "data/levels/";
    static constexpr const char* kLevelList = "data/levels/Levels.xml";
    static constexpr const char* kObjectLibrary = "data/ObjectLibrary.xml";
    static constexpr const char* kSettingsFile = "data/settings.ini";
    static constexpr const char* kDifficultyFile = "data/difficult.ini";
    static constexpr const char* kBlockedDotFile = "data/Obstacles/white_dot.png";

    explicit CLevel(EMode mode);
    ~CLevel() override;
    CLevel(const CLevel&) = delete;
    CLevel& operator=(const CLevel&) = delete;

    // Instances and activation.
    static CLevel* GetGameLevel();
    static CLevel* GetMenuLevel();
    static CLevel* GetCurrent();
    static bool IsGameLevelActive();
    static void ActivateGameLevel();
    static void ActivateMenuLevel();
    // Frees both instances (at shutdown, and between tests).
    static void FreeInstances();

    // Accessors.
    const std::vector<CGameObject*>& GetObjects() const { return m_objects; }
    CGameObject* GetObject(int index) const;
    const std::vector<CWorker*>& GetWorkers() const { return m_workers; }
    CHomeObj* GetHomeObj() const;
    CGameObject* GetHomeObject() const { return m_home; }
    SMoney* GetMoney() { return &m_money; }
    std::string GetName() const { return m_name; }
    int GetNumber() const { return m_number; }
    const std::string& GetFolder() const { return m_folder; }
    EMode GetMode() const { return m_mode; }
    void SetMarketGoods(const SMoney& goods) { m_marketGoods = goods; }
    SMoney GetMarketGoods() const { return m_marketGoods; }
    void SetStartFlag(bool on) { m_startFlag = on; }
    bool GetStartFlag() const { return m_startFlag; }
    bool CanCancel() const { return m_canCancel; }
    bool ChangesCursorOnHiddenObject() const { return m_changeCursorOnHiddenObject; }
    bool HasDisasters() const { return m_hasDisasters; }
    bool IsInGoldTime() const { return m_inGoldTime; }
    float GetTimeFactor() const { return m_timeFactor; }
    float GetBonusTimeFactor() const { return m_bonusTimeFactor; }
    float GetGoldTime() const { return m_goldTime; }
    float GetTimeLimit() const { return m_timeLimit; }
    IChildable* GetBonusBar() const { return m_bonusBar; }
    CLayer* GetWeatherLayer() const { return m_weatherLayer; }
    CWorker* GetSpareWorker() const { return m_spareWorker; }
    CAction& GetEndAction() { return m_endAction; }
    const std::list<SResourceDisaster>& GetResourceDisasters() const { return m_resourceDisasters; }
    const std::vector<std::pair<std::string, int>>& GetBonuses() const { return m_bonuses; }
    // Whether the last Load/FinishLoad made a playable level.
    bool IsLoaded() const { return m_loaded; }

    // Money: every change ends with m_moneyChanged called with the new purse.
    void AddMoney(SMoney amount, CGameObject* source);
    void InitMoney(const SMoney& amount);
    void ReturnMoney(const SMoney& amount);
    // Pays cost when the purse covers it; the HUD's stock changes only then.
    bool SpendMoney(const SMoney& cost);

    // Objects and workers.
    CGameObject* FindObject(const char* name) const;
    CWorker* AddWorker(int kind, bool flag);
    bool CancelWorkersTo(CGameObject* target);
    void RemoveWorker(CWorker* worker);
    void HighlightSources(const std::string& resource);
    void StopBuildingSounds(bool stop, bool skipBackground);
    void CheckDisasterTriggers(const SMoney& have);

    // Orders (the worker task queue's side of the level).
    int PlaceOrder(CGameObject* target, const SMoney* price, bool commit, bool showBlockedWay);
    int AssignTask(CGameObject* target, CWorker* worker, const SMoney* price);
    // The worker and route for an order: 0 found, 1 no suitable worker,
    // 2 the way to the target is blocked. *worker in: the worker to use or
    // null for any; out: the chosen one.
    int FindRoute(CPath* route, CGameObject* target, CWorker** worker, const SMoney* price, bool showBlockedWay);
    // The dotted way from home to the target, white up to the blocker and
    // red after it; the number of dots made.
    int ShowBlockedWay(CGameObject* target, CGameObject* blocker);

    // Background sounds the level's start plays (added while it loads).
    void AddPendingSound(CSoundPlayer* sound);
    void PlayPendingSounds();

    // Loading. Load and LoadWithProgress return false / an empty action
    // when there is nothing to load (every level of the list is passed).
    bool Load(std::string name, bool deferObjects);
    CAction LoadWithProgress(std::string name, ILoadProgress* progress = nullptr);
    int LoadLevelData(ILoadProgress* progress);
    bool LoadNextObject(ILoadProgress* progress);
    CGameObject* CreateObject(pugi::xml_node element);
    void ApplyLibrary(pugi::xml_node element);
    CGameObject* CreateObjectByType(const std::string& type);
    void FinishLoad(ILoadProgress* progress);
    // The level name the game was started with ("" for none); FinishLoad
    // opens the begin-goals screen for it.
    static void SetCommandLineLevel(const std::string& name);
    static const std::string& GetCommandLineLevel();
    // Whether a name may name a level folder: "level" and digits only.
    static bool IsValidLevelName(const std::string& name);

    // Difficulty: reads data/difficult.ini into the current level.
    static void ApplyDifficulty(int difficulty);

    // Level end, replay and exits.
    void OnLevelEnd(int endType);
    void OnGoldTimeOut();
    void ShowEndLevelMenu(int ambers);
    void PlayFireworkSound();
    void LaunchSalute();
    void Restart();
    void ContinueCampaign();
    void ExitToMainMenu(bool pauseMenuLevel);
    void ExitToMap();
    void OpenMainMenu();
    void PauseMenuLevel(bool pause);
    // Empties the level between two plays; safe to run again on an empty level.
    void Clear();
    // Won or lost is decided for this play: later end signals are ignored.
    bool IsEndDecided() const { return m_endDecided; }
    // Counts the plays ended by Clear: delayed calls of a play check it.
    int GetPlayNumber() const { return m_play; }
    // The level file's Weather and Disasters elements (at the end of loading).
    void LoadWeather(pugi::xml_node weather);
    void LoadDisasters(pugi::xml_node disasters);

    // Called with a copy of the purse after every change.
    Delegate<SMoney> m_moneyChanged;

    // A value the game divides by or scales with: a missing or non-positive
    // one is reported (an "Error" box naming the file and key) and fallback
    // is used.
    static float ReadPositiveValue(const std::string& file, const std::string& section, const std::string& key,
                                   float fallback);

    // Children of the overlay and HUD layers that outlive a level.
    static constexpr const char* kBirdsNodeName = "Bird";
    static constexpr const char* kHudNodeName = "HUD";

private:
    struct SLayerSet {
        CWaterLayer* water;
        CLayer* ground;
        CSortLayer* objects;
        CLayer* top;
        CLayer* overlay;
        CLayer* hud;
    };
    // The root layer's set this level stands on (the game or the menu set).
    SLayerSet Layers() const;
    // The hooks for the HUD: silent for the menu level, which has none.
    IObjectHooks& Hud() const;
    // Made by type "market".
    bool IsMarketObject(CGameObject* obj) const;
    void ReadBonuses(pugi::xml_node root);
    // The won sequence of play number play (a stale one does nothing).
    void PlayWon(int play);
    void ShowBeginGoals();

    CWorker* m_spareWorker = nullptr;
    std::vector<CGameObject*> m_objects;
    std::vector<CWorker*> m_workers;
    CGameObject* m_home = nullptr;
    SMoney m_money;
    std::string m_name;
    int m_number = 0;
    std::string m_folder;
    bool m_inGoldTime = false;
    SMoney m_marketGoods;
    IChildable* m_bonusBar = nullptr;
    int m_bonusBarId = 0;
    CLayer* m_weatherLayer = nullptr;
    int m_weatherLayerId = 0;
    CAction m_endAction;
    bool m_hasDisasters = false;
    std::list<SResourceDisaster> m_resourceDisasters;
    float m_timeFactor = kDefaultTimeFactor;
    float m_bonusTimeFactor = kDefaultBonusTimeFactor;
    bool m_changeCursorOnHiddenObject = false;
    bool m_canCancel = true;
    pugi::xml_document m_document;
    pugi::xml_node m_nextObject;
    EMode m_mode;
    bool m_startFlag = false;
    bool m_endDecided = false;
    int m_play = 0;    // counts the plays Clear ended

    // Beyond the model: what loading found and what waits for the start.
    std::vector<std::pair<std::string, int>> m_bonuses;
    float m_goldTime = 0;
    float m_timeLimit = 0;
    bool m_loaded = false;
    std::vector<CSoundPlayer*> m_pendingSounds;
    std::vector<CGameObject*> m_markets;
    std::set<int> m_reportedNoWorkers;    // objects whose missing worker kinds were reported
};

// Goods are credited when a worker brings them home rather than when it
// takes them up (a difficulty switch).
bool IsTakeItemAtHome();
void SetTakeItemAtHome(bool on);
