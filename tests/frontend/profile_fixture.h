#pragma once
// A test of the profile store in a private user folder ("Profiles" under
// the test's XDG data folder), started as a new run: no current profile,
// the folder fixed by GetProfileKeys, the log captured.

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "engine/core/debug_output.h"
#include "framework/ini_value.h"
#include "framework/translation.h"
#include "frontend/player_profile.h"
#include "tests/engine/user_fixture.h"
#include "tests/support/comma_locale.h"
#include "tests/support/log_capture.h"

class ProfileTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        dir.Write("game.ini", "[main]\r\nname=Profiles\r\n");
        m_folderName = "Profiles";
        Restart();
        CIniValue::ForgetCachedValues();
        NewRun();
        ClearLog();
    }
    void TearDown() override {
        ForgetProfileStore();
        CIniValue::ForgetCachedValues();
        UserTest::TearDown();
    }

    // As at the next start of the game: nothing loaded, the folder fixed.
    void NewRun() {
        ForgetProfileStore();
        iniUnloadAll();
        GetProfileKeys();
    }
    std::string Read(const std::string& name) const { return dir.Read(Relative(name)); }
    void Write(const std::string& name, const std::string& text) const { dir.Write(Relative(name), text); }
    bool Exists(const std::string& name) const { return dir.Exists(Relative(name)); }
    void Remove(const std::string& name) const { std::filesystem::remove_all(dir.Path(Relative(name))); }

    // The translated list of default record names.
    void SetPlayerNames(const std::string& list) const {
        dir.Write("data/translation/" + CTranslation::Get().GetLanguage() + ".ini",
                  "[strings]\r\nPlayer_Names=" + list + "\r\n");
    }
    // profiles.xml with these keys in this order, "last" the final one.
    void WriteKeys(const std::vector<std::string>& keys) const {
        std::string text = "<profiles last=\"" + (keys.empty() ? std::string() : keys.back()) + "\">\n";
        for (const std::string& key : keys) text += "\t<profile name=\"" + key + "\" lastDif=\"easy\" />\n";
        Write("profiles.xml", text + "</profiles>\n");
    }

    // The debug output since SetUp or the last ClearLog.
    std::string Log() const { return m_log.Text(); }
    void ClearLog() { m_log.Clear(); }

private:
    std::string Relative(const std::string& name) const { return "home/data/Profiles/" + name; }
    LogCapture m_log;
};

