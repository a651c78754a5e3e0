/*
 * Gives front-end dialogs their modal input, sounds, placement and one-time closing. A press goes
 * to the widgets first and only a leftover one is answered here, while Close and RunClosing meet
 * in one sequence guarded by m_closing.
 */
#include "frontend/front_dialog.h"

#include "framework/act_call_func.h"
#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label_bm.h"
#include "framework/utils.h"
#include "gui/button.h"

CFrontDialog::CFrontDialog(const std::string& file) : CGuiLayer(file) { SetModal(true); }

CFrontDialog::~CFrontDialog() = default;

void CFrontDialog::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    CGuiLayer::HandleMouseDown(button, pos, handled);
    if (*handled) return;
    PlayInvalidClickSound(true);
    *handled = true;
}

void CFrontDialog::PlayInvalidClickSound(bool) {
    if (CSoundPlayer* sound = CreateSound("ClickDisabledInvalid", 1, true, true)) AddChild(sound, 0);
}

void CFrontDialog::Close() {
    SetMouseEnable(false);
    RunClosing();
}

void CFrontDialog::RunClosing() {
    // A second call would queue "output" and Destroy again, so only the first one passes.
    if (m_closing) return;
    m_closing = true;
    CAction output;
    if (GetLayout()) output = GetLayout()->CreateAction("output", {{"anim", this}});
    Run(output + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}

void CFrontDialog::CenterOn(const std::string& picture) {
    vec2 size;
    if (auto* bg = FindChild<CDrawObject>(picture)) size = bg->GetSize();
    // Only the picture's size counts, so it must start at the dialog's origin. A 600 x 400 picture
    // on a 1280 x 1024 screen puts the dialog at (340, 312).
    Move(GetScreenSize() / 2 - size / 2);
}

void CFrontDialog::PlayAppearSound() {
    if (CSoundPlayer* sound = CreateSound("ScrollAppear", 1, true, true)) AddChild(sound, 0);
}

void CFrontDialog::GiveClickSounds(CButton* button) {
    if (!button) return;
    // Unlike the sounds above, these are created with both flags false and handed to the button,
    // which plays them on its clicks.
    button->SetClickSound(CreateSound("Click", 1, false, false));
    button->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", 1, false, false));
}

void CFrontDialog::ApplyLongCaption(const std::string& label) {
    auto* big = FindChild<IChildable>("bg_big");
    auto* bg = FindChild<IChildable>("bg");
    auto* caption = FindChild<CTextLabelBMTrasform<unsigned short>>(label);
    if (!big || !bg || !caption) {
        if (big) big->SetVisible(false);
        return;
    }
    // A caption of exactly 210 keeps the normal background.
    if (caption->GetSize().x > 210) {
        caption->MoveBy(vec2(7, 0));
        big->SetVisible(true);
        bg->SetVisible(false);
    } else {
        big->SetVisible(false);
    }
}
