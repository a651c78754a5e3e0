#pragma once
// The game's home screen, over the level that plays itself behind it: play,
// profiles, difficulty, records, options and exit, the greeting, the logo
// with its shine, the birds and three pictures that follow the pointer.

#include "frontend/profile_menu.h"
#include "gui/gui_layout.h"

class CBirds;
class CButton;
class CDrawObjectTransform;
class CLogoShine;

class CMainMenu : public CGuiLayer, public IProfileGreeting {
public:
    static constexpr const char* kLayout = "data/Menu/MainMenu/MainMenuData.xml";
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyEscape = 27;

    // Builds the menu and puts it into the root's menu layer.
    CMainMenu();
    ~CMainMenu() override;

    void Draw() override;
    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    virtual void PlayInvalidClickSound(bool unused);

    void UpdateGreeting() override;
    void UpdateDifficultyCaption();

    void OnPlay(CButton* button);
    void StartPlay();
    void OnProfile();
    void OnMode();
    void OnScore();
    void OnOptions();
    void OnExit();

    vec2 GetMouseOffset() const { return m_mouseOffset; }
    CGuiLayer* GetParallax() const { return m_parallax; }

    // The birds of the first main menu, kept for the run.
    static CBirds* s_menuBirds;

private:
    CGuiLayer* m_parallax = nullptr;
    vec2 m_mouseOffset;
    CButton* m_btnPlay = nullptr;
    CLogoShine* m_logoShine = nullptr;
    CDrawObjectTransform* m_logo = nullptr;
};

// Puts the campaign map in front of the dialogs and returns it.
CGuiLayer* OpenGameMap();
