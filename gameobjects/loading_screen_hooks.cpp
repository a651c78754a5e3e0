/*
 * Stores the function that makes the loading screen, without calling it here, and looks up the
 * progress bar in the screen the root layer holds now.
 */
#include "gameobjects/loading_screen_hooks.h"

#include "framework/checked_cast.h"
#include "gameobjects/load_bar.h"
#include "gameobjects/root_layer.h"

namespace {
LoadingScreenMaker g_maker = nullptr;
}

void SetLoadingScreenMaker(LoadingScreenMaker maker) { g_maker = maker; }

LoadingScreenMaker GetLoadingScreenMaker() { return g_maker; }

CLoadBar* FindLoadBar() {
    CLayer* screen = CRootLayer::Get()->m_loadingScreen;
    if (!screen) return nullptr;
    return CheckedCast<CLoadBar>(screen->FindChild("progress"));
}
