#pragma once
// What the HUD's files share among themselves.

#include <memory>

class CLayer;
class CLevel;
class CRootLayer;
class HUD;
class IHudLevel;

namespace hud {

constexpr const char* kFolder = "data/Menu/HUD/";
constexpr const char* kInfoFile = "data/Menu/HUD/HUDInfo.ini";
constexpr const char* kMediumFont = "data/Fonts/MediumWhite.fnt";
// The HUD is laid out for this width; the press-to-continue text stands at
// its middle.
constexpr int kDesignWidth = 1024;

// A new self-deleting effect sound, playing, added to layer at index (or
// dropped when there is no layer).
void PlaySoundIn(CLayer* layer, const char* name, int index);
// One of the root layer's layer pointers, null without a root.
CLayer* Root(CLayer* CRootLayer::*member);

// The level being played, null while there is none.
CLevel* CurrentLevel();
// The HUD's view of a level, bound to the HUD's events.
std::unique_ptr<IHudLevel> MakeLevelView(CLevel* level, HUD* hud);

}  // namespace hud
