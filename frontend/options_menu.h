#pragma once
// The options dialog: music and sound volumes (heard at once while the
// sliders move), all sound off, voices, tutorial, the game's own cursor and
// full screen. OK applies and stores everything with one write of
// options.ini; Cancel puts the stored state back.

#include "frontend/front_dialog.h"

class CSlider;

class COptionsMenu : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/Menu/OptionsMenu/options.xml";

    COptionsMenu();
    ~COptionsMenu() override;

    COptionsMenu* SetOpener(CGuiLayer* opener) {
        m_opener = opener;
        return this;
    }

    void OnMusicSlider(CSlider* slider);
    void OnSoundSlider(CSlider* slider);
    void OnOk();
    void OnCancel();

    // Where OK asks for the video mode to be set again (the game's flag
    // that its next update reads); null: nobody listens.
    static bool* s_optionsChanged;

private:
    bool Checked(const char* box);

    CGuiLayer* m_opener = nullptr;
    float m_soundAtOpen = 0;
    float m_musicAtOpen = 0;
};
