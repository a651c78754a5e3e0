#include "gameobjects/level.h"

namespace {

bool g_menuLevelActive = false;
CLevel* g_gameLevel = nullptr;
CLevel* g_menuLevel = nullptr;
bool g_takeItemAtHome = false;

}  // namespace

bool IsTakeItemAtHome() { return g_takeItemAtHome; }
void SetTakeItemAtHome(bool on) { g_takeItemAtHome = on; }

CLevel::CLevel(EMode mode) : m_mode(mode) {}

CLevel::~CLevel() = default;

CLevel* CLevel::GetGameLevel() {
    if (!g_gameLevel) g_gameLevel = new CLevel(kGameLevel);
    return g_gameLevel;
}

CLevel* CLevel::GetMenuLevel() {
    if (!g_menuLevel) g_menuLevel = new CLevel(kMenuLevel);
    return g_menuLevel;
}

CLevel* CLevel::GetCurrent() { return g_menuLevelActive ? GetMenuLevel() : GetGameLevel(); }

bool CLevel::IsGameLevelActive() { return !g_menuLevelActive; }

void CLevel::FreeInstances() {
    delete g_gameLevel;
    delete g_menuLevel;
    g_gameLevel = nullptr;
    g_menuLevel = nullptr;
    g_menuLevelActive = false;
}
