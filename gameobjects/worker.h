#pragma once
// One of the little people who carry out the player's orders: it walks a
// route of the level's path graph to the object that needs it, works there
// hidden by the object, carries goods and walks home. While walking it shows
// the walking animation of its load nearest to the direction of the move.
//
// The worker owns every animation it made from its list, shown or not;
// the victory animations are chained for play only, the chain owns none.

#include "framework/layer.h"
#include "framework/money.h"
#include "framework/sortable.h"
#include "gameobjects/object_hooks.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CAnimation;
class CGameObject;
class CPath;
class CPraticleSortSystem;
class CPraticleSystem;
class CSoundPlayer;

class CWorker : public CLayer, public ISortable, public IBonusListener {
public:
    enum EKind { kMan = 0, kWoman = 1 };

    CWorker(int kind, vec2 pos, bool bonusMark);
    ~CWorker() override;

    void Update(float dt) override;
    float GetSortKey() override;
    void OnBonusStart(const SLevelBonus* bonus) override;
    void OnBonusEnd(const SLevelBonus* bonus) override;

    // Sets off along route to target carrying cargo (the price the order paid).
    void Go(CGameObject* target, const CPath& route, const SMoney& cargo);
    // Done where it stands: idles, takes the next task or walks home.
    void Finish(bool clamp);
    // Takes goods; from given, they count as earned now.
    void SetCargo(const SMoney& cargo, CGameObject* from);
    // When walking to target: hands the goods back and turns home.
    bool CancelTask(CGameObject* target);
    void EnterHome();
    void OnLevelWon();

    SMoney GetCargo() const { return m_cargo; }
    bool IsFree() const { return m_arrived && m_cargo.IsEmpty(); }
    vec2 GetRoutePoint() const;
    bool IsAtHome() const { return m_atHome; }
    bool IsWalking() const { return m_walking; }
    bool IsArrived() const { return m_arrived; }
    bool IsIdling() const { return m_idling; }
    bool IsCancelled() const { return m_cancelled; }
    bool IsWon() const { return m_won; }
    int GetKind() const { return m_kind; }
    float GetSpeed() const { return m_speed; }
    CGameObject* GetTarget() const { return m_target; }
    const CPath& GetRoute() const { return *m_route; }
    CAnimation* GetAnim() const { return m_anim; }
    const std::string& GetAnimName() const { return m_animName; }
    float GetAnimAngle() const { return m_animAngle; }
    // The animation of a name and angle from the list, null without one.
    CAnimation* FindAnim(const std::string& name, int angle) const;

    // Picks and shows the animation of name nearest to angle (degrees).
    void PlayAnim(const std::string& name, float angle);

    // The walking animation's name for a load and kind.
    static std::string WalkAnimName(const SMoney& cargo, int kind);
    // The nearest of the angles (ascending) round the circle; the first of
    // two equal candidates wins. 0 when there are none.
    static int NearestAngle(const std::vector<int>& angles, float angle);
    // The shared walking speed is read again by the next worker made.
    static void ResetSharedSpeed();

private:
    void LoadAnims(const std::string& listFile, const std::string& picFolder);
    void ChainWinAnims(std::vector<CAnimation*> wins);
    void OnIdleEnd(CAnimation* anim, void*, void*);
    void DetachIdleEnd();
    void ShowBonusMark();
    void ClearBonusMark();

    std::map<std::string, std::map<int, CAnimation*>> m_anims;
    CAnimation* m_anim = nullptr;
    std::string m_animName;
    SMoney m_cargo;
    CGameObject* m_target = nullptr;
    std::unique_ptr<CPath> m_route;
    bool m_arrived = true;
    bool m_walking = false;
    bool m_atHome = true;
    int m_kind = kMan;
    float m_animAngle = 0;
    CSoundPlayer* m_steps = nullptr;
    int m_stepsId = 0;
    bool m_idleDue = false;
    bool m_idling = false;
    CPraticleSystem* m_runEffect = nullptr;
    int m_runEffectId = 0;
    CPraticleSystem* m_savedRunEffect = nullptr;
    int m_savedRunEffectId = 0;
    CPraticleSortSystem* m_getBonusEffect = nullptr;
    int m_getBonusEffectId = 0;
    CPraticleSortSystem* m_bonusMark = nullptr;
    int m_bonusMarkId = 0;
    float m_baseAnimSpeed = 0;
    float m_animSpeedFactor = 1.0f;
    float m_speed = 0;
    bool m_won = false;
    bool m_cancelled = false;

    // Every animation made from the list; the worker deletes those not in the tree.
    std::vector<CAnimation*> m_owned;
    // The animation whose end runs OnIdleEnd, null when none.
    CAnimation* m_idleAnim = nullptr;
};
