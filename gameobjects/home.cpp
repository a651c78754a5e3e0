#include "gameobjects/home.h"

#include "gui/button.h"

CHomeObj::CHomeObj(CLayer* parent) : CGameObject(parent, false) {}

CHomeObj::~CHomeObj() = default;

void CHomeObj::Update(float dt) { (void)dt; }

void CHomeObj::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    CGameObject::HandleMouseMove(buttons, pos, handled);
}

void CHomeObj::LoadFromXml(pugi::xml_node node, const char* folder) { CGameObject::LoadFromXml(node, folder); }

void CHomeObj::SetSelectState(EObjectSelectType kind) {
    if (kind == kSelectHover || kind == kSelectNone) CGameObject::SetSelectState(kind);
}

void CHomeObj::SetBuildCost(const SMoney& cost) { (void)cost; }
bool CHomeObj::TryOrder(bool showTick) {
    (void)showTick;
    return true;
}
bool CHomeObj::OnWorkerArrive(CWorker* worker) {
    (void)worker;
    m_dispatchPending = true;
    return true;
}
void CHomeObj::ShowToolTip(IChildable* tip) { (void)tip; }
void CHomeObj::OnBonusStart(const SObjectBonus& bonus) { (void)bonus; }
void CHomeObj::OnBonusEnd(const SObjectBonus& bonus) { (void)bonus; }
void CHomeObj::OnMoneyChanged(SMoney money) { (void)money; }
void CHomeObj::OnWorkerLeaveHome(CWorker* worker) { (void)worker; }

bool CHomeObj::IsLeavingWorker(CWorker* worker) const {
    if (!worker) return false;
    if (worker == m_bonusMan.m_worker) return m_bonusMan.m_expired;
    if (worker == m_bonusWoman.m_worker) return m_bonusWoman.m_expired;
    return false;
}

void CHomeObj::BuyMan(CButton* button) { (void)button; }
void CHomeObj::BuyWoman(CButton* button) { (void)button; }
CButton* CHomeObj::ShowManInside(CWorker* worker) { (void)worker; return nullptr; }
CButton* CHomeObj::ShowWomanInside(CWorker* worker) { (void)worker; return nullptr; }
CButton* CHomeObj::ShowManOut(CWorker* worker) { (void)worker; return nullptr; }
CButton* CHomeObj::ShowWomanOut(CWorker* worker) { (void)worker; return nullptr; }
CButton* CHomeObj::GetBonusIcon(int kind) const { (void)kind; return nullptr; }
CWorker* CHomeObj::GetBonusWorker(int kind) const { return kind == 0 ? m_bonusMan.m_worker : m_bonusWoman.m_worker; }
IChildable* CHomeObj::GetBuyToolTip() const { return nullptr; }
void CHomeObj::PopIcon(CButton* icon) { (void)icon; }
void CHomeObj::SendAwayBonusWorker(SBonusWorkerSlot& slot, int kind) { (void)slot, (void)kind; }
void CHomeObj::AddBuyEffects(CButton* button) { (void)button; }
void CHomeObj::HideBuyToolTip() {}
void CHomeObj::DispatchWaiting() {}

CBotHomeObj::CBotHomeObj(CLayer* parent) : CHomeObj(parent) {}
CBotHomeObj::~CBotHomeObj() = default;
void CBotHomeObj::Update(float dt) { CHomeObj::Update(dt); }
void CBotHomeObj::LoadFromXml(pugi::xml_node node, const char* folder) { CHomeObj::LoadFromXml(node, folder); }
void CBotHomeObj::StopBuildingSounds(bool stop, bool immediately) { (void)stop, (void)immediately; }
std::vector<CGameObject*> CBotHomeObj::GetTargets() const { return {}; }
void CBotHomeObj::FindTargets() {}
void CBotHomeObj::OrderWork(CGameObject* target, CWorker* worker) { (void)target, (void)worker; }
