#pragma once
// The question whether to quit the game, opened over the main menu. "No"
// lets the menu and the level behind it go on; "yes" shows the farewell
// picture, turns the screen black and ends the program.

#include "frontend/front_dialog.h"

class CExitQuestion : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/menu/exitmenu/exitmenu.xml";
    static constexpr const char* kFarewell = "data/menu/exit/exit.jpg";

    // Adds itself in front of the screen layer. A layout without "bg",
    // "text", "btnOk" or "btnNo" is reported in the error box, and the
    // question destroys itself without stopping anything.
    CExitQuestion();
    ~CExitQuestion() override;

    void OnOk();
    void OnNo();

    // What ends the program (the game's quit request); null: nothing does.
    static void (*s_quit)();

private:
    bool m_opened = false;
    bool m_quitting = false;
};
