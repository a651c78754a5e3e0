// The level's timed sequences: the won and lost ends, the replay, the ways
// out to the main menu and the campaign map, and the clean-up between two
// plays. Level changes run on the gui layer behind the black screen cover.

#include "gameobjects/level.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/checked_cast.h"
#include "framework/faid.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/utils.h"
#include "gameobjects/game_object.h"
#include "gameobjects/hidden_object.h"
#include "gameobjects/home.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/trees.h"
#include "gameobjects/water_layer.h"
#include "gameobjects/worker.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr float kCoverFade = 0.6f;
constexpr float kEndMenuWait = 5.0f;
constexpr const char* kSaluteFile = "data/Particles/salute_victory.pyro";

// The children of a layer except keep, taken out for good.
void RemoveChildrenExcept(CLayer* layer, const IChildable* keep) {
    if (!layer) return;
    std::vector<IChildable*> doomed;
    for (int i = 0, n = layer->GetChildCount(); i < n; ++i)
        if (IChildable* c = layer->GetChild(i))
            if (c != keep) doomed.push_back(c);
    for (IChildable* c : doomed) layer->RemoveChild(c, true);
}

// A named sound that plays once on layer and deletes itself.
void PlayOnce(CLayer* layer, const char* name) {
    if (!layer) return;
    if (CSoundPlayer* sound = CreateSound(name, kSoundEffect, true, true)) layer->AddChild(sound, 0);
}

// The salutes' frame: the screen, at most as wide as the menus.
vec2 SaluteArea() {
    const vec2 screen = GetScreenSize();
    return {float(std::min(int(screen.x), CRootLayer::kMenuFrame)), screen.y};
}

CAction CoverFade(float to) {
    CFaidChild* cover = CRootLayer::Get()->m_screenCover;
    return cover ? ActOpacityTo(cover, to, kCoverFade, 0, 0) : ActWait(kCoverFade);
}

void SetRootInput(bool on) { CRootLayer::Get()->SetMouseEnable(on); }

void ResetHud() { ObjectHooks().ResetHud(); }

void OpenGameMap() { ObjectHooks().OpenGameMap(); }

void RunOnGui(CAction sequence) {
    if (CLayer* gui = CRootLayer::Get()->m_gui) gui->Run(sequence);
}

}  // namespace

// --- the end of a play ----------------------------------------------------------

void CLevel::OnLevelEnd(int endType) {
    // One result per play, whatever else arrives in the same frame; a
    // level that is not loaded has no play to end.
    if (m_endDecided || !m_loaded) return;
    m_endDecided = true;
    const SLayerSet set = Layers();
    if (endType == 0) {
        CAction later = ActCallFunc(this, &CLevel::PlayWon, m_play);
        if (Hud().DeferUntilTutorialCloses(later)) return;
        PlayWon(m_play);
        return;
    }

    if (CLayer* tips = CRootLayer::Get()->m_tooltips)
        tips->Run(ActOpacityTo(tips, 0, 0.2f, 0, 0) + ActCallFunc(tips, &CLayer::RemoveAllChildren) +
                  ActOpacityTo(tips, 1.0f, 0.2f, 0, 0));
    for (CGameObject* obj : m_objects) obj->OnLevelLost();
    CSoundManager::Get()->DeleteSounds(kSoundLevelMusic);
    PlayOnce(set.top, "LevelLost");
    Hud().OpenTryAgainMenu();
}

void CLevel::PlayWon(int play) {
    // A win waiting for a tutorial that outlived its level.
    if (play != m_play) return;
    const SLayerSet set = Layers();
    for (CWorker* w : m_workers) w->OnLevelWon();
    for (CGameObject* obj : m_objects) obj->OnLevelWon();
    if (set.objects) {
        set.objects->SetMouseEnable(false);
        m_endAction = ActWait(kEndMenuWait) + ActCallFunc(this, &CLevel::ShowEndLevelMenu, m_inGoldTime ? 2 : 1);
        // The handle stays released: the pause menu may stop it, the layer
        // deletes it.
        set.objects->Run(m_endAction);
    }
    if (!set.overlay) return;
    set.overlay->Run((ActWait(0.5f) + ActCallFunc(this, &CLevel::PlayFireworkSound)).Repeat(3));
    auto* salute = new CPraticleSystem(kSaluteFile, true, 0);
    const vec2 area = SaluteArea();
    salute->Move({float(int(area.x) / 2), area.y});
    set.overlay->AddChild(salute, 0);
}

void CLevel::OnGoldTimeOut() { m_inGoldTime = false; }

void CLevel::ShowEndLevelMenu(int ambers) {
    CSoundManager::Get()->DeleteSounds(kSoundLevelMusic);
    Hud().OpenEndLevelMenu(ambers);
}

void CLevel::PlayFireworkSound() { PlayOnce(Layers().overlay, "firework"); }

void CLevel::LaunchSalute() {
    CLayer* overlay = Layers().overlay;
    if (!overlay) return;
    const vec2 area = SaluteArea();
    const int w = std::max(1, int(area.x));
    const int h = int(area.y);
    auto* salute = new CPraticleSystem(kSaluteFile, true, 0);
    salute->Move({float(std::rand() % w), float(std::rand() % std::max(1, h - 50) + 50)});
    overlay->AddChild(salute, 0);
}

// --- replay and exits -----------------------------------------------------------

void CLevel::Restart() {
    // The name is copied into the call: Clear leaves it, Load sets it again.
    RunOnGui(CoverFade(1.0f) + ActCallFunc(this, &CLevel::Clear) + ActCallFunc(&ResetHud) +
             ActCallFunc(this, &CLevel::Load, m_name, false) + ActCallFunc(this, &CLevel::PlayPendingSounds) +
             ActCallFunc(this, &CLevel::SetStartFlag, true) + (CoverFade(0) | ActCallFunc(this, &CLevel::ShowBeginGoals)));
}

void CLevel::ContinueCampaign() {
    // An empty name loads the first level of the list not passed yet.
    RunOnGui(CoverFade(1.0f) + ActCallFunc(this, &CLevel::Clear) + ActCallFunc(&ResetHud) +
             ActCallFunc(this, &CLevel::Load, std::string(), false) + ActCallFunc(this, &CLevel::PlayPendingSounds) +
             ActCallFunc(this, &CLevel::SetStartFlag, true) + (CoverFade(0) | ActCallFunc(this, &CLevel::ShowBeginGoals)));
}

void CLevel::ShowBeginGoals() {
    CLevel* level = GetCurrent();
    if (CHomeObj* home = level->GetHomeObj()) level->Hud().ShowBeginGoals(home->GetGoals());
}

void CLevel::ExitToMainMenu(bool pauseMenuLevel) {
    RunOnGui(ActCallFunc(&SetRootInput, false) + CoverFade(1.0f) + ActCallFunc(this, &CLevel::Clear) +
             ActCallFunc(&ResetHud) + ActCallFunc(this, &CLevel::OpenMainMenu) +
             ActCallFunc(this, &CLevel::PauseMenuLevel, pauseMenuLevel) + CoverFade(0) + ActCallFunc(&SetRootInput, true));
}

void CLevel::ExitToMap() {
    RunOnGui(CoverFade(1.0f) + ActCallFunc(this, &CLevel::Clear) + ActCallFunc(&ResetHud) +
             ActCallFunc(this, &CLevel::OpenMainMenu) + ActCallFunc(this, &CLevel::PauseMenuLevel, true) +
             ActCallFunc(&OpenGameMap) + CoverFade(0));
}

void CLevel::OpenMainMenu() {
    m_name.clear();
    ObjectHooks().OpenMainMenu();
    ActivateMenuLevel();
    CRootLayer* root = CRootLayer::Get();
    if (root->m_curObjects) root->m_curObjects->SetPause(false);
    if (root->m_curGround) root->m_curGround->SetPause(false);
    if (root->m_tooltips) root->m_tooltips->SetPause(true);
    if (root->m_curHud) root->m_curHud->SetPause(true);
}

void CLevel::PauseMenuLevel(bool pause) {
    if (!pause) return;
    CRootLayer* root = CRootLayer::Get();
    if (root->m_curObjects) root->m_curObjects->SetPause(true);
    if (root->m_curGround) root->m_curGround->SetPause(true);
    if (auto* bot = CheckedCast<CBotHomeObj>(GetMenuLevel()->GetHomeObject())) bot->StopBuildingSounds(true, false);
}

// --- clean-up -------------------------------------------------------------------

void CLevel::Clear() {
    CWorkerTaskQueue::Get()->Clear();
    CRootLayer* root = CRootLayer::Get();
    if (root->m_sideCover) root->m_sideCover->SetVisible(false);
    // Drops a win waiting for a tutorial as well.
    Hud().ClearTutorials();

    const SLayerSet set = Layers();
    RemoveChildrenExcept(set.ground, set.water);
    if (set.ground) {
        set.ground->StopAllActions();    // the blocked-way dots
        set.ground->SetPause(false);
    }
    if (set.water) set.water->RemoveAllChildren();
    RemoveChildrenExcept(set.objects, nullptr);
    if (set.objects) set.objects->StopAllActions();
    RemoveChildrenExcept(set.top, nullptr);
    if (set.top) set.top->StopAllActions();
    // An earthquake cut short leaves no offset behind.
    for (CLayer* world : {set.ground, static_cast<CLayer*>(set.objects), set.top})
        if (world) world->Move(float(CRootLayer::kWorldInset), 0);
    if (set.overlay) {
        // The flying birds outlive the level.
        RemoveChildrenExcept(set.overlay, set.overlay->FindChild(kBirdsNodeName));
        set.overlay->StopAllActions();
    }
    if (set.hud) {
        RemoveChildrenExcept(set.hud, set.hud->FindChild(kHudNodeName));
        set.hud->StopAllActions();
    }
    if (m_mode == kGameLevel) {
        RemoveChildrenExcept(root->m_tutorial, nullptr);
        RemoveChildrenExcept(root->m_tooltips, nullptr);
    }

    CGraf::Get(this)->Clear();
    m_objects.clear();
    m_workers.clear();
    m_markets.clear();
    m_reportedNoWorkers.clear();
    m_money = SMoney();
    m_home = nullptr;
    // Nodes of the level are gone or going; only the ones still alive are
    // destroyed here.
    if (m_bonusBar && IChildable::IsAlive(m_bonusBarId)) m_bonusBar->Destroy();
    m_bonusBar = nullptr;
    if (m_weatherLayer && IChildable::IsAlive(m_weatherLayerId)) m_weatherLayer->Destroy();
    m_weatherLayer = nullptr;
    m_resourceDisasters.clear();
    CHiddenObject::ResetAll(this);
    CTrees::Forget(this);
    delete m_spareWorker;
    m_spareWorker = nullptr;
    // The old home must hear nothing of the next level's purse.
    m_moneyChanged = Delegate<SMoney>();
    m_endAction.Stop();
    m_endDecided = false;
    ++m_play;
    m_pendingSounds.clear();
    m_bonuses.clear();
    m_document.reset();
    m_nextObject = pugi::xml_node();
    m_loaded = false;
    Hud().SetLevelInPlay(false);
}
