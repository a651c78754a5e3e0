/*
 * Runs the life of objects that hold up the workers. While m_blocking is set an order can be
 * placed; the arriving worker is hidden and remembered, and finished work clears the flag, loads
 * the worker with the profit and forgets it. A bridge also lends pictures to the level's ground
 * and top layers on a state change, and takes them back before the next one. Bridges and
 * characters share one tooltip function, which reads cost and profit from the base class.
 */
#include "gameobjects/obstacle.h"

#include "framework/click_area.h"
#include "framework/draw_object.h"
#include "framework/particle_system.h"
#include "gameobjects/level.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/worker.h"

namespace {

constexpr int kCancelButton = 2;
const char* const kIcons = "data/ResIcons/onBuilds/";

}  // namespace

void ShowCostToolTip(CGameObject* obj, const std::string& needTitle, const std::vector<int>& workers) {
    IObjectHooks& hooks = ObjectHooks();
    const std::string title = hooks.GetToolTipName(obj->GetObjectName());
    if (title.empty()) return;
    // The base is named because CObstacle::GetProfit answers with empty money, so a virtual call
    // on an obstacle would show no gain.
    const SMoney profit = obj->CGameObject::GetProfit(false);
    const SMoney cost = obj->CGameObject::GetCost();
    const SMoney owned = *CLevel::GetCurrent()->GetMoney();
    SObjectToolTipInfo content;
    content.m_name = title;
    content.m_anchor = vec2(obj->GetSelectorPos().x, obj->GetStatePicturePos().y) + obj->ITransformable::GetPos();
    content.m_extent = vec2(obj->GetSelectorSize().x, obj->GetSize().y);
    content.m_profitTitle = "tooltip_profit";
    // The content holds pointers to locals of this function and to the caller's list, so they must
    // not be used after it returns.
    content.m_profit = &profit;
    content.m_needTitle = needTitle;
    content.m_need = &cost;
    content.m_workers = &workers;
    content.m_missingTitle = "tooltip_not_enough_res";
    content.m_owned = &owned;
    // The qualified call skips the overrides in CBridge and CNPC, which lead back here and would
    // recurse without end.
    obj->CGameObject::ShowToolTip(hooks.ShowObjectToolTip(content));
}

// --- obstacle ---------------------------------------------------------------

CObstacle::CObstacle(CLayer* parent) : CGameObject(parent, true) {}

void CObstacle::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    // The cancel button gets through in any state; other buttons need a blocking obstacle that is
    // not being worked on.
    if (button == kCancelButton || (BlocksPath() && !m_working)) CGameObject::HandleMouseDown(button, pos, handled);
}

void CObstacle::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    // Once done (or while worked on) the obstacle is scenery: the base sees
    // the move as taken by something else and shows no hover.
    const bool open = BlocksPath() && !m_working;
    SEventHandled copy(handled->m_handled || !open);
    CGameObject::HandleMouseMove(buttons, pos, &copy);
    // The preset flag of a closed obstacle is not copied back, so the caller does not see the move
    // as taken by it.
    if (open && copy.m_handled) handled->m_handled = true;
}

SMoney CObstacle::GetProfit(bool take) {
    (void)take;
    return SMoney();
}

bool CObstacle::TryOrder(bool place) {
    (void)place;
    return m_blocking && CGameObject::TryOrder(true);
}

CWorker* CObstacle::GetWorker() const {
    // The raw pointer cannot tell whether the worker still exists, so its id is checked before the
    // pointer is given out.
    return m_worker && IChildable::IsAlive(m_workerId) ? m_worker : nullptr;
}

bool CObstacle::OnWorkerArrive(CWorker* worker) {
    m_worker = worker;
    m_workerId = worker ? worker->GetId() : 0;
    if (worker) worker->SetVisible(false);
    return true;
}

void CObstacle::OnWorkFinished(bool byWorker) {
    if (!byWorker) return;
    // Cleared before the worker is let go: BlocksPath() already answers false when Finish runs.
    m_blocking = false;
    m_busy = false;
    if (CWorker* worker = GetWorker()) {
        worker->SetCargo(CGameObject::GetProfit(false), this);
        worker->SetActive(true);
        worker->Finish(m_talkOnLeave);
    }
    // The worker may be sent away later; nothing here should reach it.
    m_worker = nullptr;
    m_workerId = 0;
    if (m_bonusEffect && IChildable::IsAlive(m_bonusEffectId)) m_bonusEffect->SetEmitStopped(true);
}

void CObstacle::AddIcon(CLayer* parent, const std::string& file) {
    m_iconParent = parent;
    if (!parent) return;
    auto* icon = new CDrawObjectChild(kIcons + file);
    icon->SetAnchor(vec2(0.5f, 0.5f));
    parent->AddChild(icon, 0);
    parent->SetOpacity(0);
}

void CObstacle::CreateIcon(CLayer* parent) {
    AddIcon(parent, m_name == "Cellar" || m_name == "Stargate" ? "hammer.png" : "pick.png");
}

void CObstacle::OnBonusStart(const SLevelBonus* bonus) {
    if (m_blocking) CGameObject::OnBonusStart(bonus);
}

// --- bridge -----------------------------------------------------------------

CBridge::CBridge(CLayer* parent) : CObstacle(parent) {}

void CBridge::CreateIcon(CLayer* parent) { AddIcon(parent, "hammer.png"); }

void CBridge::ShowToolTip(IChildable* tip) {
    (void)tip;
    ShowCostToolTip(this, "tooltip_build_res", GetWorkerKinds());
}

void CBridge::TakeBackPictures() {
    for (int index : m_movedStates) {
        CDrawObjectChild* p = Picture(m_states[size_t(index)]);
        if (!p) continue;
        if (CLayer* parent = p->GetParent()) parent->RemoveChild(p, false);
        p->SetPos(m_homePos[index]);
    }
    m_movedStates.clear();
    m_homePos.clear();
}

void CBridge::SetState(int index) {
    if (index == m_state || m_frozen || index < 0 || index >= int(m_states.size())) return;
    // Comes after the checks, so a refused change leaves the lent pictures where they are, and
    // before the base call, so the base finds them at their home positions.
    TakeBackPictures();
    CGameObject::SetState(index);
    const SObjectState* current = GetStateRecord(m_state);
    if (!current || !Picture(current)) return;
    CRootLayer* root = CRootLayer::Get();
    int counted = 0;
    for (int i = 0; i < int(m_states.size()); ++i) {
        const SObjectState* s = m_states[size_t(i)];
        if (s->m_groupIndex != current->m_groupIndex) continue;
        // A mask is the bridge's hit area, not a picture: it stays.
        if (dynamic_cast<CClickArea*>(Picture(s))) continue;
        // Counts even when the picture is not moved, so the second one still goes to the top
        // layer. With a mask at 3 and pictures at 4, 5 and 6 in one group, 4 goes to the ground, 5
        // to the top and 6 stays.
        ++counted;
        CLayer* target = nullptr;
        if (counted == 1 && current->m_activeBy != kStart) target = root->m_curGround;
        if (counted == 2) target = root->m_curTop;
        CDrawObjectChild* p = Picture(s);
        if (!target || !p || p->GetParent() != this) continue;
        // The picture keeps its place on screen in the other layer.
        const vec2 local = p->GetPos();
        const vec2 there = target->NodeToLocal(this, local);
        RemoveChild(p, false);
        p->SetPos(there);
        target->AddChild(p, 0);
        // Saved under the state index for TakeBackPictures, which needs an entry here for each
        // index in m_movedStates.
        m_homePos[i] = local;
        m_movedStates.insert(i);
    }
}

// --- character --------------------------------------------------------------

CNPC::CNPC(CLayer* parent) : CObstacle(parent) { m_talkOnLeave = true; }

void CNPC::CreateIcon(CLayer* parent) { AddIcon(parent, m_name == "Temple_28_lvl" ? "hammer.png" : "dialog.png"); }

void CNPC::ShowToolTip(IChildable* tip) {
    (void)tip;
    ShowCostToolTip(this, "tooltip_need", GetRequiredWorkers());
}
