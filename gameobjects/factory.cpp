#include "gameobjects/factory.h"

CFactory::CFactory(CLayer* parent) : CGameObject(parent, true) {}
CFactory::~CFactory() = default;
void CFactory::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    CGameObject::HandleMouseMove(buttons, pos, handled);
}
void CFactory::LoadFromXml(pugi::xml_node node, const char* folder) { CGameObject::LoadFromXml(node, folder); }
bool CFactory::HitTest(vec2 screenPos) { return CGameObject::HitTest(screenPos); }
SMoney CFactory::GetCost() { return CGameObject::GetCost(); }
SMoney CFactory::GetProfit(bool take) { return CGameObject::GetProfit(take); }
void CFactory::SetBuildCost(const SMoney& cost) { (void)cost; }
SMoney CFactory::GetBuildCost() { return CGameObject::GetCost(); }
SMoney CFactory::GetBaseProfit() { return CGameObject::GetProfit(false); }
SMoney CFactory::GetOrderCost() { return SMoney(); }
std::vector<int> CFactory::GetRequiredWorkers() { return CGameObject::GetRequiredWorkers(); }
bool CFactory::OnLevelWon() { return CGameObject::OnLevelWon(); }
void CFactory::OnLevelLost() { CGameObject::OnLevelLost(); }
bool CFactory::HasDisasterState() { return CGameObject::HasDisasterState(); }
void CFactory::SetBroken(bool broken) { CGameObject::SetBroken(broken); }
void CFactory::OnWorkFinished(bool byWorker) { CGameObject::OnWorkFinished(byWorker); }
bool CFactory::OnWorkerArrive(CWorker* worker) { (void)worker; return true; }
void CFactory::ShowToolTip(IChildable* tip) { CGameObject::ShowToolTip(tip); }
void CFactory::CreateIcon(CLayer* parent) { CGameObject::CreateIcon(parent); }
void CFactory::OnBonusStart(const SObjectBonus& bonus) { CGameObject::OnBonusStart(bonus); }
void CFactory::OnBonusEnd(const SObjectBonus& bonus) { CGameObject::OnBonusEnd(bonus); }
void CFactory::SpawnProducts(int count) { (void)count; }
void CFactory::CollectProducts() {}
void CFactory::StopMirage() {}
void CFactory::ResumeWork() {}
CLayer* CFactory::GetProductLayer() const { return nullptr; }
CClickArea* CFactory::GetProductClickArea() const { return nullptr; }
int CFactory::UnitsPaid(const SMoney& cargo) const { (void)cargo; return 0; }
void CFactory::FadeOthers(float opacity, float time) { (void)opacity, (void)time; }

CTemple::CTemple(CLayer* parent) : CFactory(parent) {}
CTemple::~CTemple() = default;
bool CTemple::OnWorkerArrive(CWorker* worker) { return CFactory::OnWorkerArrive(worker); }
void CTemple::OnWorkFinished(bool byWorker) { CFactory::OnWorkFinished(byWorker); }
void CTemple::CreateIcon(CLayer* parent) { CFactory::CreateIcon(parent); }

CFactoryResOutObj::CFactoryResOutObj(CLayer* parent) : CGameObject(parent, false) {}
CFactoryResOutObj::~CFactoryResOutObj() = default;
bool CFactoryResOutObj::TryOrder(bool showTick) { (void)showTick; return false; }
SMoney CFactoryResOutObj::GetProfit(bool take) { return CGameObject::GetProfit(take) * m_count; }
void CFactoryResOutObj::SetComplete(int count) { m_complete = true; m_count = count; }
