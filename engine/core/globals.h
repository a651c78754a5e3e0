#pragma once
// The engine's global tables are torn down in one fixed order, after the
// program's main loop has ended and the shell has closed: from the last
// row below up to the first. The sprite table is first, so it goes last,
// after the texture cache, the texture table and the resource manager, and
// sprites still alive at exit are named and deleted then.
//
// Each module registers the teardown of the tables it defines when its
// globals are built (before main); sysTeardownGlobals runs them. The
// tables' own destructors then find them empty. Rows without work at exit
// (texts, fixed values) are not registered.

#include <string>
#include <vector>

enum sysGlobalRow : int {
    kGlobalSpriteTable = 1,
    kGlobalFontQualityList = 2,
    kGlobalRenderState = 3,
    kGlobalRenderBatch = 4,
    kGlobalPackEntries = 5,
    kGlobalPackTable = 6,
    kGlobalLanguage = 7,
    kGlobalStartFolderW = 8,
    kGlobalStartFolder = 9,
    kGlobalSearchPaths = 10,
    kGlobalTempFolder = 11,
    kGlobalCacheFolder = 12,
    kGlobalTouchList = 13,
    kGlobalKeyBindings = 14,
    kGlobalResourceManager = 15,
    kGlobalSettingsPaths = 16,
    kGlobalIniCache = 17,
    kGlobalTranslationFile = 18,
    kGlobalTranslationLanguage = 19,
    kGlobalSoundTable = 20,
    kGlobalLastSoundScript = 21,
    kGlobalEngineIniPath = 22,
    kGlobalTextureTable = 23,
    kGlobalTextureCacheList = 24,
    kGlobalHttpRequests = 25,
    kGlobalParticleTextures = 26,
    kGlobalWidgetCapture = 27,
};

// Returns true, so that a module can register from a static initialiser.
// A row registered again replaces its teardown.
bool sysRegisterGlobal(int row, const char* name, void (*teardown)());
// Runs every registered teardown once, from the last row to the first.
void sysTeardownGlobals();
// The registered names in teardown order.
std::vector<std::string> sysGlobalTeardownOrder();
