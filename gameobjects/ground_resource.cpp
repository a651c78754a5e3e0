/*
 * Loads goods from their profit table, then lets a worker carry them off once. Loading takes the
 * resource name and the number of index marks from m_profit, and the name later finds the pick-up
 * sound. OnWorkerArrive clears m_present, which closes both TryOrder and BlocksPath, and ends the
 * blinking begun in the constructor. The food bonus is added only when GetProfit is asked, so
 * m_profit stays as loaded.
 */
#include "gameobjects/ground_resource.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/resource.h"
#include "gameobjects/worker_release.h"

CResOnFloor::CResOnFloor(CLayer* parent) : CGameObject(parent, false) {
    // A short flash every 6.5 s catches the eye without tinting the goods
    // most of the time.
    m_blinkAction = (ActCallFunc(this, &CGameObject::SetSelectState, kSelectHover) + ActWait(0.5f) +
                     ActCallFunc(this, &CGameObject::SetSelectState, kSelectNone) + ActWait(6.0f))
                        .RepeatForever();
    Run(m_blinkAction);
}

CResOnFloor::~CResOnFloor() = default;

void CResOnFloor::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    if (m_profit.IsEmpty()) {
        sysMessageBox("Resourse on flour must have profit resourses!", "Error", 0);
        return;
    }
    m_resourceName = m_profit.begin()->first;
    // The last positive non-gold count wins: Gold 5 with Wood 3 gives three marks. One unit, or
    // more than three, gives none.
    int units = 0;
    for (const auto& [name, count] : m_profit)
        if (name != "Gold" && count > 0) units = count;
    if (units < 2 || units > 3) return;
    CIniValue ini("data/ResIcons/ResOnGround/indexPos.ini", units == 2 ? "two" : "three");
    for (int i = 1; i <= units; ++i) {
        auto* mark = new CDrawObjectChild("data/ResIcons/icon_index.png");
        mark->SetAnchor(vec2(0.5f, 0.5f));
        mark->MoveBy(ini.GetPoint("star" + std::to_string(i), vec2()));
        AddChild(mark, 0);
    }
    m_markCount = units;
}

SMoney CResOnFloor::GetProfit(bool take) {
    (void)take;
    // The bonus goes onto a copy: while it runs, Wood 3 is reported as 4, and gold and zero counts
    // stay.
    SMoney yield = m_profit;
    for (auto& [name, count] : yield)
        if (name != "Gold" && count > 0) count += m_foodBonus;
    return yield;
}

bool CResOnFloor::TryOrder(bool showTick) {
    (void)showTick;
    return m_present && CGameObject::TryOrder(true);
}

bool CResOnFloor::OnWorkerArrive(CWorker* worker) {
    ReleaseAfterArrival(this, worker);
    m_present = false;
    const vec2 half = GetSize() * 0.5f;
    if (CLayer* parent = GetParent()) {
        // Moving by half the size while scaling to nothing closes the picture on its centre, not
        // its corner.
        parent->Run(ActMoveBy(this, half, 0.3f, 0, 0) | ActOpacityTo(this, 0, 0.3f, 0, 0) |
                    ActScaleTo(this, 0.0f, 0.3f, 0));
        auto* effect = new CPraticleSystem("data/Particles/CollectResource.pyro", true, 0);
        effect->Move(ITransformable::GetPos() + half);
        parent->AddChild(effect, 0);
    }
    LoadResourceTable();
    // Goods whose kind the table lacks make no sound.
    if (const SResourceInfo* row = CResource(m_resourceName).GetInfo())
        if (!row->m_sndFromGround.empty())
            if (CSoundPlayer* snd = CreateSound(row->m_sndFromGround, 1, true, true)) AddChild(snd, 0);
    // Stopped before the state is reset, or the next step of the loop could light the goods up
    // again.
    m_blinkAction.Stop();
    SetSelectState(kSelectNone);
    return true;
}

void CResOnFloor::OnBonusStart(const SObjectBonus& bonus) {
    CGameObject::OnBonusStart(bonus);
    // Set rather than added, so a repeated start does not stack.
    if (bonus.m_name == "food") m_foodBonus = 1;
}

void CResOnFloor::OnBonusEnd(const SObjectBonus& bonus) {
    CGameObject::OnBonusEnd(bonus);
    if (bonus.m_name == "food") m_foodBonus = 0;
}
