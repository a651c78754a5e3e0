#pragma once
// Whether losing the game window during a level opens the pause menu. Off
// at start; the level's screens switch it on when play begins or resumes
// and off while they hold the level themselves, and the level clean-up
// switches it off.
extern bool g_autoPauseEnabled;
