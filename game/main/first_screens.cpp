/*
 * Fills the screen with one colour and a band, and opens the campaign map on the first click or
 * key that nothing else has handled. The constructor puts the screen into the root's menu layer,
 * so creating one is enough to show it. The map goes into the gui layer instead.
 */
#include "game/main/first_screens.h"

#include "engine/graphics/draw.h"
#include "framework/utils.h"
#include "game/main/game_globals.h"
#include "frontend/game_map.h"
#include "frontend/player_profile.h"
#include "gameobjects/root_layer.h"

namespace {

void OpenMap() {
    // With the map already there, a further click or key must not load the profile again or add a
    // second map.
    if (CGameMap::Find()) return;
    LoadProfile("");
    CRootLayer::Get()->m_gui->AddChild(CGameMap::Get(), 0);
}

}  // namespace

CFirstScreenStandIn::CFirstScreenStandIn(uint32_t colour) : m_colour(colour) {
    CRootLayer::Get()->m_menu->AddChild(this, -1);
}

void CFirstScreenStandIn::Draw() {
    const vec2 screen = GetScreenSize();
    // The whole screen, wherever the menu layer's frame starts.
    const vec2 o = GlobalToLocal(vec2(0, 0));
    grFillRect(o.x, o.y, o.x + screen.x, o.y + screen.y, m_colour);
    // A band across the middle, where the logo will be.
    grFillRect(o.x + screen.x * 0.25f, o.y + screen.y * 0.4f, o.x + screen.x * 0.75f, o.y + screen.y * 0.6f,
               0xFFE8C872u);
}

void CFirstScreenStandIn::HandleMouseDown(int, vec2, SEventHandled* handled) {
    if (*handled) return;
    *handled = true;
    OpenMap();
}

void CFirstScreenStandIn::HandleKeyDown(int, SEventHandled* handled) {
    if (*handled) return;
    *handled = true;
    OpenMap();
}

CSplashScreen::CSplashScreen() : CFirstScreenStandIn(0xFF1E4D3Au) { SetName("splash"); }

CMainMenu::CMainMenu() : CFirstScreenStandIn(0xFF2A3F66u) { SetName("main menu"); }
