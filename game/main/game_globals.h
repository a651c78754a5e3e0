#pragma once
// The game's own globals: fixed positions and colours, file names, the
// picture cursors, and the state shared by the program entry and the
// callbacks. Each exists before main() runs; none depends on another.
//
// Containers kept as statics of game classes (hidden objects, tutorial
// balloons, trees per level, the bonus catalogue and listeners) live with
// those classes; the resource table with its reader in gameobjects/.

#include <string>
#include <vector>

#include "engine/graphics/render_state.h"
#include "frontend/logo_shine.h"      // g_logoPath, g_logoMaskPath
#include "frontend/player_profile.h"  // g_profileFolder, GetVisibleRecordCount, g_profileLimit
#include "framework/math.h"
#include "framework/money.h"
#include "gameobjects/cursor_layer.h"  // SCursor, g_cursors

class CSoundPlayer;

// Sound players that game objects queue; the campaign map plays them all
// and empties the list.
extern std::vector<CSoundPlayer*> g_queuedSounds;
extern const SMoney g_emptyMoney;  // the amount of objects that have none of a kind
extern const vec2 g_menuOffset;
extern const sColor4c g_hudTintGrey;
extern const sColor4c g_hudTintNone;

extern const sColor4c g_toolTipBrown;
extern const sColor4c g_toolTipRed;  // a need that is not met
extern const sColor4c g_toolTipIndigo;
extern const vec2 g_toolTipPadding;
extern const vec2 g_toolTipPlaceDir;

// The lower-cased command-line argument that contains "level"; when set,
// the splash screen is skipped and the main menu starts that level.
extern std::string g_levelArgument;

// True while a level is played and no menu covers it.
extern bool g_levelInPlay;
// Asks the next update to re-apply the options (volumes, video mode, cursor).
extern bool g_optionsChanged;
// Set by GameQuit: the window closes after the next update.
extern bool g_quitRequested;
// Seconds gathered since the last update.
extern float g_frameAccumulator;
// Set once the first frame has been presented (and logged).
extern bool g_firstFrameShown;
