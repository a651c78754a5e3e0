#pragma once
// What every dialog of the front end shares: built from a layout, modal,
// centred on its picture "bg", "ScrollAppear" on opening, the two click
// sounds on each button, "ClickDisabledInvalid" for a press no widget took,
// and the closing that plays the layout's "output" on the dialog (as the
// object "anim") before the dialog destroys itself.

#include "gui/gui_layout.h"

#include <string>

class CButton;

class CFrontDialog : public CGuiLayer {
public:
    explicit CFrontDialog(const std::string& file);
    ~CFrontDialog() override;

    // A press that nothing in the dialog took: the invalid-click sound, and
    // the press goes no further.
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    virtual void PlayInvalidClickSound(bool unused);

    // Input off, then the closing sequence.
    void Close();
    // "output" (when the layout has it), then Destroy; input as it is.
    void RunClosing();
    bool IsClosing() const { return m_closing; }

    // Moves the dialog so that the named picture is centred on the screen.
    void CenterOn(const std::string& picture);
    // The self-deleting "ScrollAppear" at the front of the dialog.
    void PlayAppearSound();
    // "Click" and "ClickDisabledInvalid" for the button (null: nothing).
    static void GiveClickSounds(CButton* button);

    // The caption rule: a caption wider than 210 pixels moves 7 pixels to
    // the right and the large background replaces the normal one.
    void ApplyLongCaption(const std::string& label);

private:
    bool m_closing = false;
};
