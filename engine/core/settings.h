#pragma once
// The engine's settings readers and the per-user files.
//
// A setting lives in game.ini beside the program, may be overridden for the
// platform in the section of the same name + "_" + tag (the tags of
// sysGetPlatformTag: "win"), and again per user in profgame.ini in the user
// folder, where every setting the engine changes is written:
//   default < game.ini [section] < [section_win] < profgame.ini [section]
// The last source that has the key wins. Before cfgInitPaths the readers
// see no files and give the defaults.

#include <cstdio>

#include "engine/core/gstring.h"

// Sets the paths below and creates the user folder.
void cfgInitPaths();
// Start folder + "game.ini"; user folder + "profgame.ini", "profile.ini",
// "scores.ini". Empty before cfgInitPaths.
const gString& cfgGetGameIniPath();
const gString& cfgGetProfGameIniPath();
const gString& cfgGetProfileIniPath();
const gString& cfgGetScoresIniPath();

int cfgGetInt(const char* section, const char* key, int* out, int def);
bool cfgGetBool(const char* section, const char* key, bool* out, bool def);
float cfgGetFloat(const char* section, const char* key, float* out, float def);
// The text into buf of size bytes (cut on a character boundary); returns buf.
const char* cfgGetString(const char* section, const char* key, char* buf, int size, const char* def);

// Writes to profgame.ini only; with save set the file is written at once.
void cfgSetInt(const char* section, const char* key, int value, bool save);
void cfgSetString(const char* section, const char* key, const char* value, bool save);
void cfgSetFloat(const char* section, const char* key, float value, bool save);
void cfgSave();

// Files in the user folder, by their name there. Null, 0 or nothing for a
// null or empty name.
FILE* fileUserOpen(const char* name, int mode);
int fileUserGetSize(const char* name);
// Reads min(len, size of the file) bytes from its start: the bytes read.
int fileUserRead(void* buf, int len, const char* name);
// Replaces the file by size bytes of buf (written beside it, then renamed
// over it); the bytes written, 0 when buf is null or size is 0.
int fileUserWrite(const void* buf, int size, const char* name);

// The per-user profile store, profile.ini: one section a player, keys
// prefix + "_" + name. Getters outside [min, max] give the default.
void profSetCurrentPlayer(const char* player);
const char* profGetCurrentPlayer();
int profGetPlayerCount();
// The name of the player at index into buf of size bytes; false out of range.
bool profGetPlayerName(int index, char* buf, int size);
bool profPlayerExists(const char* player);
void profDeletePlayer(const char* player);
int profGetInt(const char* prefix, const char* name, int min, int max, int def);
float profGetFloat(const char* prefix, const char* name, float min, float max, float def);
const char* profGetString(const char* prefix, const char* name, const char* def);
void profSetInt(const char* prefix, const char* name, int value);
void profSetFloat(const char* prefix, const char* name, float value);
void profSetString(const char* prefix, const char* name, const char* value);

// The score store, scores.ini.
int scoreGetInt(const char* section, const char* key, int def);
const char* scoreGetString(const char* section, const char* key, const char* def);
void scoreSetInt(const char* section, const char* key, int value);
void scoreSetString(const char* section, const char* key, const char* value);
