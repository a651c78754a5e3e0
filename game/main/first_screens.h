#pragma once
// STAND-IN until the front end is built: the two first screens, each the
// least that start-up needs, a layer put into the root's screen layer
// that fills the screen so that a person sees the game has started. The
// front end's splash screen and main menu replace this file.

#include "framework/layer.h"

class CFirstScreenStandIn : public CLayer {
public:
    explicit CFirstScreenStandIn(uint32_t colour);
    void Draw() override;
    // A click or a key opens the campaign map, as the main menu's play
    // will (with the profile loaded last).
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;

private:
    uint32_t m_colour;
};

// Attaches itself to the scene; the caller keeps no pointer.
class CSplashScreen : public CFirstScreenStandIn {
public:
    CSplashScreen();
};

// Attaches itself to the scene; reads g_levelArgument (the level it would
// start, once there are levels).
class CMainMenu : public CFirstScreenStandIn {
public:
    CMainMenu();
};
