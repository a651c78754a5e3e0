#include "gameobjects/loading_screen_hooks.h"

namespace {
LoadingScreenMaker g_maker = nullptr;
}

void SetLoadingScreenMaker(LoadingScreenMaker maker) { g_maker = maker; }

LoadingScreenMaker GetLoadingScreenMaker() { return g_maker; }
