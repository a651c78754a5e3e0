#pragma once
// The pause menu of a running level: the level stands still behind a dim
// rectangle while a large scroll offers continue, replay, the campaign
// map, the options and the way back to the main menu. Replay, map and exit
// ask the yes/no question first; the options open above the menu.

#include "framework/layer.h"

class CInGameMenu : public CLayer {
public:
    static constexpr const char* kIniFile = "data/Menu/InGameMenu/InGameMenu.ini";
    static constexpr const char* kScroll = "data/Menu/scrolls/huge_scroll.png";
    static constexpr const char* kTitleFont = "data/Fonts/MenuHeader.fnt";

    // Pauses the level and adds itself in front of the screen layer.
    CInGameMenu();
    // After continue, losing the window may open the menu again.
    ~CInGameMenu() override;

    void OnContinue();
    void OnReplay();
    void OnMap();
    void OnSettings();
    void OnExit();

    void ReplayConfirmed();
    void MapConfirmed();
    void ExitConfirmed();

private:
    void Ask(void (CInGameMenu::*answer)());
    // Input off, then on the screen layer the slide out and Destroy.
    void Leave();

    bool m_continued = false;
};
