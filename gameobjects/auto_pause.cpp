/*
 * Defines the one flag that every includer of the header shares.
 */
#include "gameobjects/auto_pause.h"

bool g_autoPauseEnabled = false;
