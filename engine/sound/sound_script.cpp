/*
 * Turns a sound script into sound descriptions without opening a sound. sndReadScript lists the
 * file's sections, then builds one entry per distinct name other than "main", either from the
 * section's own file or from the variation sections it names. ScriptReader does the look-ups,
 * falling back on "main" for numbers but not for texts. A sound that ends up with no voice is
 * logged and left out.
 */
#include "engine/sound/sound_script.h"

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/error_log.h"
#include "engine/core/ini.h"
#include "engine/core/message_box.h"
#include "engine/core/str.h"

namespace {

class ScriptReader {
public:
    explicit ScriptReader(const char* file) : m_name(file), m_file(file) {}

    // The value in `section`, else in "main".
    float Float(const char* section, const char* key, float def) const {
        // The inner look-up in "main" becomes the default of the outer one, so `def` counts only
        // when both lack the key.
        return iniGetFloat(&m_file, section, key, iniGetFloat(&m_file, "main", key, def));
    }
    int Int(const char* section, const char* key, int def) const {
        return iniGetInt(&m_file, section, key, iniGetInt(&m_file, "main", key, def));
    }
    // The value in `section` only; "" when missing.
    std::string Text(const char* section, const char* key) const {
        const char* value = iniGetString(&m_file, section, key, "");
        return value ? value : "";
    }
    // The file of a voice: "name", overridden by "sound", then by "music".
    std::string FileOf(const char* section) const {
        std::string file = Text(section, "name");
        // The last non-empty key wins: with "name" and "music" both given, the "music" file is
        // used.
        for (const char* key : {"sound", "music"}) {
            std::string other = Text(section, key);
            if (!other.empty()) file = other;
        }
        return file;
    }
    // A voice of `file` with the ranges of `section`.
    void ReadVoice(const char* section, const std::string& file, sSoundVoice* v) const {
        v->file = gString(file.c_str());
        v->panRange = Float(section, "pan", 0.0f);
        if (v->panRange > 1.0f) {
            sysMessageBox("Sounds script: pan>1", "Warning", 0);
            v->panRange = 1.0f;
        }
        v->maxVolume = Float(section, "maxvolume", 1.0f);
        if (v->maxVolume > 1.0f) {
            sysMessageBox("Sounds script: maxVolume>1", "Warning", 0);
            v->maxVolume = 1.0f;
        }
        v->minVolume = Float(section, "minvolume", 0.0f);
        v->maxFreq = Float(section, "maxfrq", 0.0f);
        v->minFreq = Float(section, "minfrq", 0.0f);
        // Only when both are 0 do they become 1; maxfrq 2 without minfrq stays a range from 0 to
        // 2.
        if (v->maxFreq == 0.0f && v->minFreq == 0.0f) v->maxFreq = v->minFreq = 1.0f;
        const double r = Float(section, "r", 0.0f);
        // The limit is tested on the double, as converting a larger value to int is undefined: r
        // 50000 squares to 2.5e9 and is held at INT_MAX.
        v->radius2 = r * r >= double(INT_MAX) ? INT_MAX : int(r * r);
    }
    bool HasSection(const char* section) const { return iniHasSection(&m_file, section); }
    const char* Name() const { return m_name; }
    gIniFile* File() const { return iniGetFile(&m_file); }

private:
    // Not copied: the caller's string must outlive the reader.
    const char* m_name;
    gFileName m_file;
};

}  // namespace

std::vector<sSoundScriptSound> sndReadScript(const char* file) {
    std::vector<sSoundScriptSound> sounds;
    if (!file || !*file) return sounds;
    const ScriptReader script(file);
    gIniFile* ini = script.File();
    std::vector<std::string> sections;
    // Without a readable file the section list stays empty, and the log line at the end tells of
    // it.
    if (ini) {
        for (const auto& entry : ini->GetEntries()) {
            if (entry->IsSection()) sections.emplace_back(entry->GetText());
        }
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const char* section = sections[i].c_str();
        // Look-ups find the first section of a name; a repeat adds nothing.
        bool repeated = strICmp(section, "main") == 0;
        for (size_t j = 0; j < i && !repeated; ++j) repeated = strICmp(sections[j].c_str(), section) == 0;
        if (repeated) continue;

        sSoundScriptSound sound;
        sound.name = gString(section);
        sound.channel = script.Int(section, "mode", SND_CHANNEL_SOUND);
        if (sound.channel < 0 || sound.channel >= kSndChannelCount) {
            logError("Sound script \"%s\": sound \"%s\" has mode %d, played as an effect", script.Name(), section,
                     sound.channel);
            sound.channel = SND_CHANNEL_SOUND;
        }
        sound.loop = script.Int(section, "loop", 0) != 0;
        sound.once = script.Int(section, "once", 0) != 0;

        const std::string single = script.FileOf(section);
        // A file of the section's own makes a single voice, and name0..name7 are then not looked
        // at.
        if (!single.empty()) {
            script.ReadVoice(section, single, &sound.voices[sound.voiceCount++]);
        } else {
            // Gaps in the numbering are allowed and the voices are packed: name0 and name3 alone
            // fill voices 0 and 1.
            for (int n = 0; n < kSndMaxVoices; ++n) {
                const std::string number = std::to_string(n);
                std::string variation = script.Text(section, ("name" + number).c_str());
                const std::string event = script.Text(section, ("event" + number).c_str());
                if (!event.empty()) variation = event;
                if (variation.empty()) continue;
                if (!script.HasSection(variation.c_str())) {
                    logError("Sound script \"%s\": sound \"%s\" names the missing section \"%s\"", script.Name(),
                             section, variation.c_str());
                    continue;
                }
                const std::string voiceFile = script.FileOf(variation.c_str());
                if (voiceFile.empty()) {
                    logError("Sound script \"%s\": section \"%s\" names no file", script.Name(), variation.c_str());
                    continue;
                }
                // The ranges come from the variation's section, then from "main"; those written in
                // the sound's own section are not used here.
                script.ReadVoice(variation.c_str(), voiceFile, &sound.voices[sound.voiceCount++]);
            }
        }
        if (sound.voiceCount == 0) {
            logError("Sound script \"%s\": sound \"%s\" names no file", script.Name(), section);
            continue;
        }
        // Moved, as the voices hold unique_ptr members and cannot be copied.
        sounds.push_back(std::move(sound));
    }
    if (sounds.empty()) logError("Sound script \"%s\" is missing or holds no sounds", file);
    return sounds;
}
