/*
 * Keeps the two long-lived levels and the switch that picks the one in play, and works on their
 * purse, objects, workers, sounds and difficulty. Money calls change the purse first, then tell
 * the HUD through Hud(), then call m_moneyChanged, so listeners already find the new amount. Hud()
 * and Layers() choose by the level's own mode, not by which level is active, so a level keeps its
 * own layers while the other is shown. A new worker joins the lists before it can take a waiting
 * order.
 */
#include "gameobjects/level.h"

#include "engine/core/message_box.h"
#include "framework/checked_cast.h"
#include "framework/ini_value.h"
#include "framework/sound_manager.h"
#include "gameobjects/factory.h"
#include "gameobjects/hidden_object.h"
#include "gameobjects/home.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/trees.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/water_layer.h"
#include "gameobjects/worker.h"

#include <algorithm>
#include <cstdio>

namespace {

bool g_menuLevelActive = false;
CLevel* g_gameLevel = nullptr;
CLevel* g_menuLevel = nullptr;
// Shared by both levels; FreeInstances leaves it as it is, so it lasts until the next
// SetTakeItemAtHome or ApplyDifficulty.
bool g_takeItemAtHome = false;

}  // namespace

bool IsTakeItemAtHome() { return g_takeItemAtHome; }
void SetTakeItemAtHome(bool on) { g_takeItemAtHome = on; }

CLevel::CLevel(EMode mode) : m_mode(mode) {}

CLevel::~CLevel() {
    delete m_spareWorker;
    m_spareWorker = nullptr;
}

// --- instances ------------------------------------------------------------------

CLevel* CLevel::GetGameLevel() {
    // Made on first use, so callers never get null. A call after FreeInstances makes a fresh
    // level, and pointers kept from before are dangling.
    if (!g_gameLevel) g_gameLevel = new CLevel(kGameLevel);
    return g_gameLevel;
}

CLevel* CLevel::GetMenuLevel() {
    if (!g_menuLevel) g_menuLevel = new CLevel(kMenuLevel);
    return g_menuLevel;
}

CLevel* CLevel::GetCurrent() { return g_menuLevelActive ? GetMenuLevel() : GetGameLevel(); }

bool CLevel::IsGameLevelActive() { return !g_menuLevelActive; }

void CLevel::ActivateGameLevel() {
    // Returning early keeps a repeated call from showing the level again. The flag changes before
    // the root layer is called, so GetCurrent already names the new level inside that call.
    if (!g_menuLevelActive) return;
    g_menuLevelActive = false;
    CRootLayer::Get()->ShowGameLevel();
}

void CLevel::ActivateMenuLevel() {
    if (g_menuLevelActive) return;
    g_menuLevelActive = true;
    CRootLayer::Get()->ShowMenuLevel();
}

void CLevel::FreeInstances() {
    // The graphs are the levels': a later level at the same address must
    // not find the old one's.
    for (CLevel* level : {g_gameLevel, g_menuLevel})
        if (level) {
            CGraf::Get(level)->Clear();
            CHiddenObject::ResetAll(level);
            CTrees::Forget(level);
        }
    delete g_gameLevel;
    delete g_menuLevel;
    g_gameLevel = nullptr;
    g_menuLevel = nullptr;
    g_menuLevelActive = false;
}

// --- reads ----------------------------------------------------------------------

CGameObject* CLevel::GetObject(int index) const {
    if (index < 0 || index >= int(m_objects.size())) return nullptr;
    return m_objects[size_t(index)];
}

bool CLevel::IsMarketObject(CGameObject* obj) const {
    return std::find(m_markets.begin(), m_markets.end(), obj) != m_markets.end();
}

CHomeObj* CLevel::GetHomeObj() const { return CheckedCast<CHomeObj>(m_home); }

IObjectHooks& CLevel::Hud() const {
    // The level behind the main menu has no HUD: its purse and times must
    // not reach the game level's.
    static IObjectHooks silent;
    return m_mode == kGameLevel ? ObjectHooks() : silent;
}

CLevel::SLayerSet CLevel::Layers() const {
    CRootLayer* root = CRootLayer::Get();
    const int set = m_mode == kMenuLevel ? 1 : 0;
    return {root->m_water[set], root->m_ground[set], root->m_objects[set], root->m_top[set], root->m_overlay[set],
            root->m_hud[set]};
}

float CLevel::ReadPositiveValue(const std::string& file, const std::string& section, const std::string& key,
                                float fallback) {
    CIniValue ini(file, section);
    // A missing key reads as 0 and so falls into the same branch as a zero or negative value.
    const float v = ini.GetFloat(key, 0.0f);
    if (v > 0) return v;
    char text[512];
    std::snprintf(text, sizeof text, "%s, section [%s]: %s is missing or not above 0; %g is used.", file.c_str(),
                  section.c_str(), key.c_str(), double(fallback));
    sysMessageBox(text, "Error", 0);
    return fallback;
}

// --- money ----------------------------------------------------------------------

void CLevel::AddMoney(SMoney amount, CGameObject* source) {
    m_money += amount;
    Hud().DeliverResources(amount, source);
    m_moneyChanged(m_money);
}

void CLevel::InitMoney(const SMoney& amount) {
    // This adds to the purse while the HUD is handed amount alone: with 50 gold already held, 100
    // more makes a purse of 150 but passes 100. Start from an empty purse to keep the two equal.
    m_money += amount;
    Hud().SetResources(amount);
    m_moneyChanged(m_money);
}

void CLevel::ReturnMoney(const SMoney& amount) {
    m_money += amount;
    Hud().AddResources(amount);
    m_moneyChanged(m_money);
    if (m_home && m_mode == kGameLevel) ShowAmountLabel(m_home, amount, true);
}

bool CLevel::SpendMoney(const SMoney& cost) {
    // The HUD's stock follows the purse: it shrinks only when the purse paid.
    const bool paid = m_money.TrySubtract(cost);
    if (paid) Hud().SubtractResources(cost);
    // The signal goes out after a refused payment too, with the purse unchanged, so listeners must
    // not take it as proof of a purchase.
    m_moneyChanged(m_money);
    return paid;
}

// --- objects and workers --------------------------------------------------------

CGameObject* CLevel::FindObject(const char* name) const {
    if (!name) return nullptr;
    // The first match in list order wins when several objects share a name.
    for (CGameObject* obj : m_objects)
        if (obj->GetObjectName() == name) return obj;
    return nullptr;
}

CWorker* CLevel::AddWorker(int kind, bool flag) {
    auto* worker = new CWorker(kind, CGraf::Get(this)->GetObjectPoint(m_home), flag);
    m_workers.push_back(worker);
    Layers().objects->AddChild(worker, 0);
    // A bonus at work applies to the new worker too.
    worker->NotifyActiveBonus();
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    // In queue mode the newcomer takes a matching order at once, and the price that came with the
    // order is passed on to AssignTask.
    if (queue->IsQueueMode()) {
        SMoney price;
        if (CGameObject* task = queue->TakeMatchingTask(worker, &price)) AssignTask(task, worker, &price);
    }
    return worker;
}

bool CLevel::CancelWorkersTo(CGameObject* target) {
    // Stops at the first worker that cancels, so with two workers bound for the target one call
    // frees just one.
    for (CWorker* w : m_workers)
        if (w->CancelTask(target)) return true;
    return false;
}

void CLevel::RemoveWorker(CWorker* worker) {
    auto it = std::find(m_workers.begin(), m_workers.end(), worker);
    if (it == m_workers.end()) return;
    // The iterator found above is used again after this call, so Destroy must not change
    // m_workers.
    worker->Destroy();
    m_workers.erase(it);
}

void CLevel::HighlightSources(const std::string& resource) {
    const bool fromMarket = m_marketGoods.count(resource) != 0 || resource == "Gold";
    for (CGameObject* obj : m_objects) {
        // The qualified call skips any override in a derived class and reads the base object's own
        // profit.
        const SMoney profit = obj->CGameObject::GetBaseProfit();
        if (profit.count(resource) != 0 || (fromMarket && IsMarketObject(obj))) obj->SetSelectState(kSelectBlink);
    }
}

void CLevel::StopBuildingSounds(bool stop, bool skipBackground) {
    for (CGameObject* obj : m_objects) {
        if (!CheckedCast<CFactory>(obj)) continue;
        if (skipBackground && obj->GetObjectName() == "bg") continue;
        CSoundPlayer* sound = obj->GetStateSound();
        if (!sound) continue;
        if (stop) {
            // The fade time has to be in place before Stop for it to apply to that stop.
            sound->SetFadeTime(1.0f);
            sound->Stop();
        } else {
            sound->Play();
            sound->SetFadeTime(0.0f);
        }
    }
}

void CLevel::CheckDisasterTriggers(const SMoney& have) {
    for (const auto& [name, count] : have)
        for (auto it = m_resourceDisasters.begin(); it != m_resourceDisasters.end(); ++it)
            if (it->m_trigger.m_resource == name && int(count) >= it->m_trigger.m_count) {
                // At most one disaster starts per call: with triggers at 50 and 80 and a purse of
                // 90, the second waits for the next call. The action lives in the list node, so it
                // runs before the erase, and returning avoids using the dead iterator. Without an
                // overlay the trigger is still used up.
                if (CLayer* overlay = Layers().overlay) overlay->Run(it->m_action);
                m_resourceDisasters.erase(it);
                return;
            }
}

void CLevel::AddPendingSound(CSoundPlayer* sound) {
    if (sound) m_pendingSounds.push_back(sound);
}

void CLevel::PlayPendingSounds() {
    std::vector<CSoundPlayer*> sounds;
    // Emptying the member first means a second call does not replay these sounds, and one added
    // during playback waits for the next call without disturbing the loop.
    sounds.swap(m_pendingSounds);
    for (CSoundPlayer* s : sounds)
        if (IChildable::IsAlive(s->GetId())) s->Play();
}

// --- difficulty -----------------------------------------------------------------

void CLevel::ApplyDifficulty(int difficulty) {
    // Any value other than 0 or 2 selects medium.
    const char* section = difficulty == 0 ? "easy" : difficulty == 2 ? "hard" : "medium";
    // The factors and the two flags below go to the active level alone, while queue mode and
    // g_takeItemAtHome are global. Activate the intended level before calling.
    CLevel* level = GetCurrent();
    level->m_timeFactor = ReadPositiveValue(kDifficultyFile, section, "timeFactor", kDefaultTimeFactor);
    level->m_bonusTimeFactor = ReadPositiveValue(kDifficultyFile, section, "bonusTimeFactor", kDefaultBonusTimeFactor);
    CIniValue ini(kDifficultyFile, section);
    CWorkerTaskQueue::Get()->SetQueueMode(ini.GetBool("queue", false));
    g_takeItemAtHome = ini.GetBool("takeItemAtHome", false);
    level->m_changeCursorOnHiddenObject = ini.GetBool("changeCursorOnHidenObject", false);
    // A missing key turns cancelling off, although a new level starts with it on.
    level->m_canCancel = ini.GetBool("canCancle", false);
}
