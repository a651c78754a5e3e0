/*
 * Supplies the parts that level dialogs are put together from: the dim, the buttons, the sounds
 * and a matching way in and out. Appear starts its animation at once, while Leave only returns
 * one, so that the caller can append steps and choose the layer that runs it.
 */
#include "levelui/level_dialog.h"

#include "framework/action_modifier.h"
#include "framework/faid.h"
#include "framework/layer.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gui/button.h"

namespace level_dialog {

namespace {

constexpr const char* kNormal = "data/Menu/HUD/Button/button_%s.png";
constexpr const char* kPressed = "data/Menu/HUD/Button/pressed_%s.png";
constexpr const char* kCovered = "data/Menu/HUD/Button/over_%s.png";
const vec2 kButtonSize(270, 44);

}  // namespace

CFaidChild* MakeDim() {
    auto* dim = new CFaidChild(0, 0, 0, 0.6f);
    // The dim moves with its dialog, so at 20 pixels up the extra height still covers the bottom
    // edge of the screen.
    dim->SetSize(dim->GetSize() + vec2(0, kSlideDistance));
    return dim;
}

CSizableButtonText* MakeTextButton(const std::string& textId, float switchTime) {
    auto* button = new CSizableButtonText(kButtonSize, kNormal, kPressed, kCovered, "");
    button->SetLabel(new CTextLabelBM<unsigned short>(kButtonFont, CTranslation::Get().GetString(textId), 0));
    button->SetSwitchTime(switchTime);
    return button;
}

void GiveClickSounds(CSizableButtonText* button) {
    button->SetClickSound(CreateSound("Click", 1, false, false));
    button->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", 1, false, false));
}

void Appear(CLayer* dialog) {
    dialog->SetOpacity(0);
    // Both moves are relative and cancel out: a dialog placed at y 100 jumps to 80 and slides back
    // to 100.
    dialog->MoveBy(vec2(0, -kSlideDistance));
    dialog->Run(ActMoveBy(dialog, vec2(0, kSlideDistance), kSlideTime, 0, 0) |
                ActOpacity(dialog, 0, 1, kSlideTime, 0, 0));
}

CAction Leave(CLayer* dialog) {
    return ActMoveBy(dialog, vec2(0, -kSlideDistance), kSlideTime, 0, 0) |
           ActOpacity(dialog, 1, 0, kSlideTime, 0, 0);
}

void PlayAppearSound(CLayer* dialog) {
    if (CSoundPlayer* sound = CreateSound("ScrollAppear", 1, true, true)) dialog->AddChild(sound, 0);
}

// A 600 wide picture on a 1024 wide screen gets x = 512 - 300 = 212.
vec2 CentredOnScreen(vec2 size) { return GetScreenSize() / 2 - size / 2; }

}  // namespace level_dialog
