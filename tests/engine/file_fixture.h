#pragma once
// A test with its own folder as the start folder, the language "en", and
// the engine's file state (packs, ini cache, folder listings) reset after.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/debug_output.h"
#include "engine/core/file_case.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/core/mem.h"
#include "engine/core/pack.h"
#include "tests/support/temp_folder.h"

// A file name argument for one call: fileExists(F("a.txt")).
struct F {
    F(const char* text) : name(text) {}
    F(const std::string& text) : name(text.c_str()) {}
    F(const char16_t* text) : name(text) {}
    operator const gFileName*() const { return &name; }
    gFileName name;
};

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        sysSetStartFolder(dir.Path().c_str());
        g_sysLanguage = gString("en");
    }
    void TearDown() override {
        iniUnloadAll();
        filePackFreeAll();
        fileCaseForget();
        sysSetStartFolder("./");
        g_sysLanguage = gString();
        logSetVerbosity(0);
    }

    // fileLoad as a string; "<none>" when it loads nothing.
    static std::string Load(const gFileName& name) {
        char* data = nullptr;
        const int size = fileLoad(&name, &data);
        if (size <= 0) return data ? "<data without size>" : "<none>";
        std::string text(data, size_t(size));
        if (data[size] != 0) text += "<no terminator>";
        memFree(data);
        return text;
    }

    TempFolder dir;
};
