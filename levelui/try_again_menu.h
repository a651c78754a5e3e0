#pragma once
// The dialog of a lost level: a small scroll with the defeat text and two
// buttons, replay the level or leave to the main menu. It stops the level's
// world (the HUD runs on) and hides the tooltips while it is open.

#include "framework/layer.h"

#include <vector>

class CTryAgainMenu : public CLayer {
public:
    static constexpr const char* kIniFile = "data/Menu/TryAgainMenu/TryAgainMenu.ini";
    static constexpr const char* kScroll = "data/Menu/scrolls/small_scroll.png";
    static constexpr const char* kFont = "data/Fonts/HugeWhite.fnt";

    // Adds itself in front of the screen layer.
    CTryAgainMenu();
    // Resumes the level's layers and shows the tooltips again.
    ~CTryAgainMenu() override;

    void OnReplay();
    void OnExit();

private:
    struct SLayer {
        IChildable* layer;
        int id;
    };
    std::vector<SLayer> m_resumed;
};
