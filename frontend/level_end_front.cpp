/*
 * Answers the end-of-level scroll from the current profile and opens the screens that follow it.
 * The profile is looked up afresh in each call that needs it, with a fallback for when there is
 * none. New screens pass to the root's layers, so no pointer to them is kept here.
 */
#include "frontend/level_end_front.h"

#include "frontend/comics.h"
#include "frontend/game_map.h"
#include "frontend/main_menu.h"
#include "frontend/player_profile.h"
#include "gameobjects/root_layer.h"

bool CLevelEndFront::StoreLevelResult(int levelIndex, int ambers, int score, float timeLeft) {
    CPlayerProfile* profile = GetCurrentProfile();
    // A negative index is refused before the cast, which would turn -1 into a huge unsigned level
    // number.
    if (!profile || levelIndex < 0) return false;
    profile->SetLevelResult(unsigned(levelIndex), ambers, score, timeLeft);
    return true;
}

bool CLevelEndFront::IsComicsSeen(const std::string& name) {
    CPlayerProfile* profile = GetCurrentProfile();
    // No profile counts as seen, since there is nowhere to record it.
    return !profile || profile->IsComicsSeen(name);
}

void CLevelEndFront::MarkComicsSeen(const std::string& name) {
    if (CPlayerProfile* profile = GetCurrentProfile()) profile->MarkComicsSeen(name);
}

int CLevelEndFront::GetPassedLevelCount() {
    CPlayerProfile* profile = GetCurrentProfile();
    return profile ? profile->GetPassedLevelCount() : 0;
}

Delegate<void*, void*, void*>* CLevelEndFront::OpenComics(const std::string& folder, int levelNumber) {
    // The viewer adds itself to the screen layer once its fade has run.
    auto* comics = new CComics(folder, false, levelNumber);
    return &comics->m_onFinished;
}

void CLevelEndFront::OpenGameMap() {
    CGameMap* map = CGameMap::Get();
    CRootLayer::Get()->m_gui->AddChild(map, 0);
    map->PlayAmberBounce();
}

// The menu adds itself to the menu layer, which owns it.
void CLevelEndFront::OpenMainMenu() { new CMainMenu(); }

int CLevelEndFront::GetDifficulty() {
    CPlayerProfile* profile = GetCurrentProfile();
    // -1 stands for no profile; 0 would read as easy.
    return profile ? profile->GetDifficulty() : -1;
}

std::u16string CLevelEndFront::GetPlayerName() {
    CPlayerProfile* profile = GetCurrentProfile();
    return profile ? GetProfileDisplayName(profile->GetName()) : u"";
}

void RegisterLevelEndFront() {
    // Static, so the registered pointer stays valid after the return.
    static CLevelEndFront front;
    SetEndLevelFront(&front);
}
