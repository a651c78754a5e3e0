#pragma once
// Small engine services: the per-user engine settings file, the platform
// tags of the settings readers and the system version test. The clock is in
// timer.h, the traces in debug_output.h.

// User folder + "/TWEngine.ini"; empty while the user folder is being made.
const char* sysGetEngineIniPath();
// Section "TWEngine" of that file; the setter writes the file at once.
int engineIniGetInt(const char* key, int def);
void engineIniSetInt(const char* key, int value);

// The platform tags that the settings readers append to section names, by
// index; null past the last. The game data's "_win" sections hold the
// desktop overrides, which is what this build is, so the list is "win".
const char* sysGetPlatformTag(int index);

// The system is new enough for everything the engine does (colour cursors
// and the rest); always true on the systems this build runs on.
bool sysIsWindowsXPOrLater();
