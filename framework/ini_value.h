#pragma once
// CIniValue: the game's typed view of one section of one ini file, on top
// of the engine's ini functions. Getters take a default; setters write the
// file at once.
//
// File names get ".ini" appended unless they end in exactly ".ini", so
// "options" and "options.ini" name the same file.
//
// Caching accessors (the (file, false) form) remember every value they read
// for the rest of the run, keyed by file, section and key (exact text):
// the first read of a key decides, the default given then included, and
// later changes to the file on disk are not seen. A setter of any accessor
// forgets the value of the key it writes, so the next read sees it.
// Accessors of the (file, section) and user-folder forms always read the
// file (and refresh the remembered value).
//
// Destroying any accessor drops every file from the engine's ini cache, so
// the next engine read of any file goes back to the disk.
//
// Compound values are kept as text: a point as "x,y" (each number written
// with up to 6 significant digits), a colour as "r,g,b,a".

#include <string>

#include "framework/math.h"

class CIniValue {
public:
    // "varstore.ini", section "default", caching.
    CIniValue();
    // Section given; reads always go to the file.
    CIniValue(const std::string& file, const std::string& section);
    CIniValue(const std::string& file, const char* section) : CIniValue(file, std::string(section ? section : "")) {}
    // Section "default". In the user folder the accessor reads always go to
    // the file; elsewhere it caches.
    CIniValue(const std::string& file, bool inUserFolder);
    ~CIniValue();

    CIniValue& SetSection(const std::string& section);

    bool GetBool(const std::string& key, bool def);
    int GetInt(const std::string& key, int def);
    float GetFloat(const std::string& key, float def);
    std::string GetString(const std::string& key, const std::string& def);
    std::u16string GetWString(const std::string& key, const std::u16string& def);
    // The text "x,y"; def when the key is missing or empty. A number that
    // cannot be read is 0.
    vec2 GetPoint(const std::string& key, const vec2& def);
    // The text "r,g,b,a" (each number decimal, 0x hexadecimal or 0 octal)
    // made into Color(r, g, b, a); def when the key is missing or empty.
    // Components the text lacks keep def's. Color is the colour type with
    // fields r, g, b, a and that constructor.
    template <class Color>
    Color GetColor(const std::string& key, const Color& def) {
        int rgba[4] = {int(def.r), int(def.g), int(def.b), int(def.a)};
        if (!ReadColor(key, rgba)) return def;
        return Color(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void SetString(const std::string& key, const char* value);
    void SetWString(const std::string& key, const std::u16string& value);
    void SetPoint(const std::string& key, const vec2& value);
    template <class Color>
    void SetColor(const std::string& key, const Color& value) {
        WriteColor(key, int(value.r), int(value.g), int(value.b), int(value.a));
    }
    // The key with an empty value.
    void SetEmpty(const std::string& key);

    // Every setter has written the file already; this only marks it.
    void Save() { m_saved = true; }
    // Empty the whole file, or remove the section, on disk at once.
    void Clear();
    void DeleteSection();

    // Forgets every remembered value of every file (tests start afresh).
    static void ForgetCachedValues();

    const std::string& GetFile() const { return m_file; }
    const std::string& GetSection() const { return m_section; }

private:
    bool ReadColor(const std::string& key, int rgba[4]);
    void WriteColor(const std::string& key, int r, int g, int b, int a);
    void Written(const std::string& key);

    std::string m_file;
    std::string m_section = "default";
    bool m_saved = true;    // cleared by every setter; nothing reads it
    bool m_noCache = false;
};

// The point text: "%f,%f" into a zeroed point (numbers not read stay 0).
vec2 IniParsePoint(const std::string& text);
// The point as written by SetPoint.
std::string IniFormatPoint(const vec2& value);
// "%i,%i,%i,%i": reads up to four integers into rgba, leaving the ones the
// text lacks as they are; how many were read.
int IniParseColor(const std::string& text, int rgba[4]);
