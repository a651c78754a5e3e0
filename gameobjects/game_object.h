#pragma once
// A thing standing on a level: a small state machine over an ordered list
// of states, each with its picture, sound, work time and successor. One
// state is current and every state of its group is shown. Objects fill
// themselves from their element of the level file or the object library.
//
// Nodes this object does not own (tooltips, the icon layer in the overlay,
// pictures shown in the level's top layer) are held by id and checked
// before use, and those it made are removed with it.

#include "framework/action.h"
#include "framework/layer.h"
#include "framework/money.h"
#include "framework/sortable.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/state_pictures.h"

#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include <pugixml.hpp>

class CClickArea;
class CDrawObjectChild;
class CDrawObjectTransform;
class CPraticleSystem;
class CRadialProgress;
class CSoundPlayer;
class CWorker;

enum EObjectSelectType {
    kSelectHover = 0,
    kSelectAccepted = 1,
    kSelectRefused = 2,
    kSelectNone = 3,
    kSelectBlink = 4,
    kSelectBlinkEnd = 5,
};

struct SObjectState {
    CDrawObjectChild* m_image = nullptr;
    int m_imageId = 0;
    std::string m_name;
    int m_activeBy = 0;
    float m_workTime = 0;
    int m_nextState = 0;
    int m_groupIndex = 0;
    CSoundPlayer* m_sound = nullptr;
    int m_id = -1;
    bool m_inTopLayer = false;
};

struct SObjectSelector {
    CDrawObjectTransform* m_image = nullptr;
    int m_mark = 0;    // 0 ok, 1 wrong, 2 noWorker
    char m_sizeCode = ' ';
    vec2 m_pos;
    vec2 m_size;
    CLayer* m_layer = nullptr;
};

class CGameObject : public CLayer, public ISortable, public IBonusListener, public IStatePictures {
public:
    enum EActivateEvent { kNone = 0, kStart = 1, kClick = 2, kDisaster = 3, kPersInto = 4, kPersOut = 5 };

    CGameObject(CLayer* parent, bool hasIcon);
    ~CGameObject() override;

    void Update(float dt) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;

    virtual void LoadFromXml(pugi::xml_node node, const char* folder);
    virtual void SetSelectState(EObjectSelectType kind);
    virtual bool HitTest(vec2 screenPos);
    virtual SMoney GetCost();
    virtual SMoney GetProfit(bool take);
    virtual void SetBuildCost(const SMoney& cost) { (void)cost; }
    virtual SMoney GetBuildCost() { return m_cost; }
    virtual SMoney GetBaseProfit() { return m_profit; }
    virtual SMoney GetOrderCost() { return SMoney(); }
    virtual std::vector<int> GetRequiredWorkers() { return m_workerKinds; }
    virtual bool BlocksPath() { return false; }
    virtual bool OnLevelWon();
    virtual void OnLevelLost();
    virtual bool HasDisasterState();
    virtual void SetBroken(bool broken) { m_broken = broken; }
    virtual bool IsAvailable() { return true; }
    virtual void OnWorkFinished(bool byWorker);
    virtual void ShowToolTip(IChildable* tip);
    virtual void CreateIcon(CLayer* parent);
    virtual std::string GetProgressBarImage() { return "data/ResIcons/onBuilds/progressbar.png"; }
    virtual void SetState(int index);
    virtual void ShowSelector();
    virtual void HideSelector();

    // Orders and the worker's arrival.
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    // Checks an order and, with place, gives it; true when it is (or would
    // be) accepted.
    virtual bool TryOrder(bool place);
    virtual void PlayClickSound(bool allowed);
    // The player's cancel (button 2 on the object), or a forced one at a
    // position at or below (-100, -100).
    void CancelOrderAt(int button, vec2 pos);
    void CancelOrder();
    // The order ends without a worker (no way to it was found).
    void DropOrder();
    void MarkOrderPlaced();
    // The worker's walk ended here.
    void OnWorkerReached(CWorker* worker);
    virtual bool OnWorkerArrive(CWorker* worker);
    void OnWorkerLeft(CWorker* worker);
    virtual bool OnWorkerLeave(CWorker* worker);
    void ResetHover();
    // The order's tick (or a cross still showing).
    bool HasTick() const;
    bool IsOrderPlaced() const { return m_orderPlaced; }
    bool IsCancelArmed() const { return m_cancelArmed; }

    float GetSortKey() override;
    void OnBonusStart(const SLevelBonus* bonus) override;
    void OnBonusEnd(const SLevelBonus* bonus) override;

    // States.
    bool Activate(EActivateEvent ev);
    bool GoToState(const std::string& name);
    void SetSpeedFactor(float factor);
    float GetSpeedFactor() const { return m_speedFactor; }
    void AttachBonusEffect(CPraticleSystem* effect);
    void ShowProgressBar();
    void ShowStateOnTop(const std::string& name);
    void SetStatePicture(const std::string& file, const std::string& name);
    CLayer* CreateStateGroupLayer(const std::string& name);
    void BuildIconLayer();
    void RemoveTick();

    // Reads.
    vec2 GetSize();
    vec2 GetStatePicturePos();
    CDrawObject* GetStateImage(unsigned index) override;
    int GetStateCount() override { return int(m_states.size()); }
    int GetState() const { return m_state; }
    std::string GetStateName() const;
    const SObjectState* GetStateRecord(int index) const;
    CSoundPlayer* GetStateSound();
    SMoney GetRepairCost();
    void SetRepairCost(const SMoney& cost) { m_repairCost = cost; }
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    void SetHoverEnabled(bool on) { m_hoverEnabled = on; }
    std::string GetObjectName() const { return m_name; }
    bool IsWorking() const { return m_working; }
    bool IsBroken() const { return m_broken; }
    bool IsHovered() const { return m_hovered; }
    bool IsFrozen() const { return m_frozen; }
    float GetWorkLeft() const { return m_workLeft; }
    float GetWorkTotal() const { return m_workTotal; }
    EObjectSelectType GetSelectState() const { return m_selectState; }
    CLayer* GetStateLayer() const { return m_stateLayer; }
    CLayer* GetSelectorLayer() const { return m_selector.m_layer; }
    const SObjectSelector& GetSelector() const { return m_selector; }
    vec2 GetSelectorPos() const { return m_selector.m_pos; }
    vec2 GetSelectorSize();
    vec2 GetTickPoint();
    vec2 GetIconPoint() const { return m_iconPoint; }
    // Null when gone.
    CLayer* GetIconLayer() const;
    CRadialProgress* GetProgressBar() const;
    IChildable* GetHoverToolTip() const;
    IChildable* GetOrderToolTip() const;
    const std::list<CClickArea*>& GetClickAreas() const { return m_clickAreas; }
    const std::vector<int>& GetWorkerKinds() const { return m_workerKinds; }

protected:
    // The state's picture, null when it has none or it is gone.
    CDrawObjectChild* Picture(const SObjectState* s) const;
    CDrawObjectChild* CurrentPicture() const;
    bool InCurrentGroup(const SObjectState* s) const;
    void FinishWork();
    void FadeIconLayer();
    // A refusal's tooltip shows for a second, then the hover comes back.
    void ShowOrderToolTip(IChildable* tip);
    void EndOrderToolTip();

    std::vector<SObjectState*> m_states;
    std::list<CClickArea*> m_clickAreas;
    std::string m_name;
    int m_state = -1;
    float m_workLeft = 0;
    float m_workTotal = 0;
    bool m_busy = false;
    SMoney m_cost;
    SMoney m_profit;
    SMoney m_repairCost;
    std::vector<int> m_workerKinds;
    CRadialProgress* m_progressBar = nullptr;
    int m_progressBarId = 0;
    CLayer* m_iconLayer = nullptr;
    int m_iconLayerId = 0;
    bool m_hasIcon = false;
    vec2 m_iconPoint;
    CAction m_iconAction;
    IChildable* m_hoverToolTip = nullptr;
    int m_hoverToolTipId = 0;
    IChildable* m_orderToolTip = nullptr;
    int m_orderToolTipId = 0;
    CDrawObjectTransform* m_tick = nullptr;
    int m_tickId = 0;
    CAction m_tickAction;
    vec2 m_tickPoint;
    bool m_hoverEnabled = true;
    EObjectSelectType m_selectState = kSelectNone;
    CAction m_tintAction;
    float m_speedFactor = 1.0f;
    CPraticleSystem* m_bonusEffect = nullptr;
    int m_bonusEffectId = 0;
    SObjectSelector m_selector;
    CLayer* m_topLayer = nullptr;
    CLayer* m_bottomLayer = nullptr;
    bool m_working = false;
    bool m_broken = false;
    bool m_hovered = false;
    bool m_frozen = false;
    CLayer* m_stateLayer = nullptr;
    bool m_cancelArmed = false;
    bool m_orderPlaced = false;
    bool m_clickReady = true;
    float m_clickPause = 0;
    bool m_repairCostReported = false;
};

// The C library's rand() folded into the 0..32767 range that the game's
// random choices are scaled by.
inline int GameRand() { return std::rand() % 32768; }

// Floating "+n" or "-n" labels with the goods' icons over the object, in
// the level's overlay layer, for every resource of the table above 0; the
// label rises, fades and removes itself. Null outside a game scene and
// while the overlay is paused.
CLayer* ShowAmountLabel(CGameObject* obj, SMoney amount, bool gain);

// A data path under a folder (library paths come as "/../../x" from the
// level's folder); "" for an absolute path or one that climbs out of the
// data root.
std::string JoinDataPath(const std::string& folder, const std::string& path);

// The winter variant of a picture path on the winter levels (21 to 30),
// when that file exists; otherwise the path as it is.
std::string GetSeasonalPath(std::string path);
