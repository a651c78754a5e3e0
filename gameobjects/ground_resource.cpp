#include "gameobjects/ground_resource.h"

CResOnFloor::CResOnFloor(CLayer* parent) : CGameObject(parent, false) {}
CResOnFloor::~CResOnFloor() = default;
void CResOnFloor::LoadFromXml(pugi::xml_node node, const char* folder) { CGameObject::LoadFromXml(node, folder); }
SMoney CResOnFloor::GetProfit(bool take) { return CGameObject::GetProfit(take); }
bool CResOnFloor::TryOrder(bool showTick) { (void)showTick; return m_present; }
bool CResOnFloor::OnWorkerArrive(CWorker* worker) { (void)worker; m_present = false; return true; }
void CResOnFloor::OnBonusStart(const SObjectBonus& bonus) { CGameObject::OnBonusStart(bonus); }
void CResOnFloor::OnBonusEnd(const SObjectBonus& bonus) { CGameObject::OnBonusEnd(bonus); }
