#pragma once
// What the level dialogs built in code share: the dim rectangle behind
// them, their text buttons, and how they come in and leave. A dialog comes
// in 20 pixels higher and transparent and moves down while it fades in; it
// leaves moving up while it fades out.

#include "framework/action.h"
#include "framework/math.h"

#include <string>

class CFaidChild;
class CLayer;
class CSizableButtonText;
class ITransformable;
class IColorable;

namespace level_dialog {

constexpr float kSlideTime = 0.3f;
constexpr float kSlideDistance = 20;
constexpr const char* kButtonFont = "data/Fonts/ButtonFont.fnt";

// Black at opacity 0.6, the screen's size and 20 pixels taller.
CFaidChild* MakeDim();

// A 270 x 44 button of the HUD's stretchable pictures with the translated
// text textId (centred, ButtonFont) and the switch time; no sounds.
CSizableButtonText* MakeTextButton(const std::string& textId, float switchTime);
// "Click" and "ClickDisabledInvalid" for it.
void GiveClickSounds(CSizableButtonText* button);

// Transparent and 20 pixels higher, then the slide down and fade in, run
// on the dialog itself.
void Appear(CLayer* dialog);
// The slide up and fade out, for the caller to run (where it outlives the
// dialog).
CAction Leave(CLayer* dialog);
// The self-deleting "ScrollAppear" at the front of the dialog.
void PlayAppearSound(CLayer* dialog);

// Where a picture of that size stands centred on the screen.
vec2 CentredOnScreen(vec2 size);

}  // namespace level_dialog
