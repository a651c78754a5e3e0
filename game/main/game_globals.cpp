/*
 * Defines the fixed offsets and colours, and the flags and timer that events, updates and frames
 * share.
 */
#include "game/main/game_globals.h"

#include <cstdlib>

std::vector<CSoundPlayer*> g_queuedSounds;
const SMoney g_emptyMoney;
const vec2 g_menuOffset(0, 20);
const sColor4c g_hudTintGrey(127, 127, 127, 2);
const sColor4c g_hudTintNone(0, 0, 0, 2);

const sColor4c g_toolTipBrown(89, 55, 13, 255);
const sColor4c g_toolTipRed(255, 0, 0, 255);
const sColor4c g_toolTipIndigo(46, 35, 93, 255);
// Comes to 33 by 22.
const vec2 g_toolTipPadding = vec2(16.5f, 11.0f) * 2.0f;
// abs(-1) is 1, so the direction is (0, 1).
const vec2 g_toolTipPlaceDir(0, float(std::abs(-1)));

std::string g_levelArgument;

bool g_levelInPlay = false;
bool g_optionsChanged = false;
bool g_quitRequested = false;
float g_frameAccumulator = 0.0f;
bool g_firstFrameShown = false;
