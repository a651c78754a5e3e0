#pragma once
// Objects hidden in the scenery. A click reveals one; sometimes a reward
// pops out (the level's single amber, or the object's goods), bounces,
// rests, and on a click flies to the HUD, where it is credited. The flight
// and the credit run on nodes of the level (the icon, the HUD layer), so a
// level cleared meanwhile drops them instead of crediting the next one.

#include "framework/layer.h"
#include "framework/money.h"
#include "framework/sortable.h"
#include "gameobjects/game_object.h"

#include <vector>

class CDrawObjectTransform;
class CLevel;
class CPraticleSystem;

class CHiddenObject : public CGameObject {
public:
    explicit CHiddenObject(CLayer* parent);
    ~CHiddenObject() override;

    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    bool TryOrder(bool place) override;
    bool IsAvailable() override { return !m_found; }
    void SetSelectState(EObjectSelectType) override {}
    void ShowSelector() override {}
    void HideSelector() override {}
    void OnBonusStart(const SLevelBonus*) override {}
    void OnBonusEnd(const SLevelBonus*) override {}

    bool IsFound() const { return m_found; }
    // Where the reward rests, screen space.
    vec2 GetResPoint() const { return m_resPoint; }

    // The level's record (null: the current level): the objects still
    // hidden, how many were made, and whether the amber was given.
    static void ResetAll(CLevel* level = nullptr);
    static int GetHiddenCount();
    static int GetCreatedCount();
    static bool IsAmberGiven();

    // What a reveal yields. rand1 decides whether the amber waits for a
    // later find, rand2 whether the goods pop out (one in four each).
    enum EReward { kNothing = 0, kAmber = 1, kGoods = 2 };
    static EReward ChooseReward(bool amberGiven, bool othersHidden, bool someHiddenEmpty, bool ownEmpty,
                                int rand1, int rand2);

private:
    vec2 m_resPoint;
    bool m_found = false;
    CLevel* m_level;    // the level being loaded when it was made
};

// A found reward: pops out, bounces three times, rests and waits for the
// click that sends it to the HUD.
class FoundObject : public CLayer, public ISortable {
public:
    // An empty reward is the amber.
    FoundObject(const SMoney& reward, vec2 startScreen, vec2 restScreen);
    ~FoundObject() override;

    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    float GetSortKey() override;

    bool IsAmber() const { return m_reward.IsEmpty(); }
    bool IsCollected() const { return m_collected; }
    bool IsResting() const { return m_bounces > m_maxBounces; }
    int GetBounces() const { return m_bounces; }
    // Null once the icon is gone.
    CLayer* GetIcon() const;

private:
    static void MoveToHud(FoundObject* found, int foundId);
    static void Arrive(FoundObject* found, int foundId);
    void SetUpRest();

    SMoney m_reward;
    CLayer* m_icon = nullptr;
    int m_iconId = 0;
    CDrawObjectTransform* m_picture = nullptr;
    bool m_collected = false;
    vec2 m_origin;
    vec2 m_offset;
    vec2 m_velocity;
    vec2 m_floorDir;
    float m_tilt = 0;    // radians
    int m_bounces = 0;
    int m_maxBounces = 2;
    CPraticleSystem* m_trail = nullptr;
    int m_trailId = 0;
    bool m_restSetUp = false;
    CPraticleSystem* m_restEffect = nullptr;
    int m_restEffectId = 0;
    vec2 m_lastHudPos;    // the icon's place in the HUD while it flies
};

// Control points of a flight from one point to another: a gentle arc for
// short flights and near the screen's edge, else a damped wave.
std::vector<vec2> MakeFlyPath(vec2 from, vec2 to, int waves, float amplitude);
