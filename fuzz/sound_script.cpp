// Fuzzes the sound script reader: the input is the script. Whatever it
// holds, every sound it gives has one to eight voices with a file, a
// channel that exists and ranges cut as the reader promises; loaded into
// the sound system, each plays, mixes and stops. The one sound file there
// is is a.wav.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_script.h"
#include "fuzz/data_folder.h"

namespace {

void Put16(std::string& b, unsigned v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void Put32(std::string& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// 100 frames of 16-bit mono at 22050 Hz.
std::string Wav() {
    std::string b = "RIFF";
    Put32(b, 36 + 200);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 22050);
    Put32(b, 44100);
    Put16(b, 2);
    Put16(b, 16);
    b += "data";
    Put32(b, 200);
    for (int i = 0; i < 100; ++i) Put16(b, unsigned(i * 300));
    return b;
}

void Write(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string f = FuzzDataFolder("fuzz_sound_script");
        const std::string wav = Wav();
        Write(f + "a.wav", wav.data(), wav.size());
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    Write(Folder() + "script.ini", data, size);
    iniUnloadAll();

    const std::vector<sSoundScriptSound> sounds = sndReadScript("script.ini");
    for (const sSoundScriptSound& s : sounds) {
        FuzzCheck(s.voiceCount >= 1 && s.voiceCount <= kSndMaxVoices);
        FuzzCheck(s.channel >= 0 && s.channel < kSndChannelCount);
        for (int i = 0; i < s.voiceCount; ++i) {
            const sSoundVoice& v = s.voices[i];
            FuzzCheck(!v.file.IsEmpty() && v.radius2 >= 0);
            FuzzCheck(!(v.panRange > 1.0f) && !(v.maxVolume > 1.0f));
        }
    }

    plat::Mixer mixer(22050);
    sndHost host;
    host.mixer = &mixer;
    host.steppedThread = true;
    if (sndInitHost(host) != 1) std::abort();
    const int added = sndLoadScript("script.ini");
    FuzzCheck(added <= int(sounds.size()));
    std::vector<int16_t> out(2 * 512);
    for (size_t i = 0; i < sounds.size() && i < 16; ++i) {
        sSound* s = sndLoad(sounds[i].name.c_str(), sndChannel(sounds[i].channel));
        if (!s) continue;
        sndPlay(s, -1);
        sndSetPos(s, 10.0f, -5.0f);
        mixer.Render(out.data(), 512);
        sndStepThread();
        sndStop(s);
    }
    sndDone();
    iniUnloadAll();
    return 0;
}
