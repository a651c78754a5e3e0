#pragma once
// Sound scripts: ini files that describe sounds by name. Section "main"
// gives defaults; every other section is one sound:
//   mode   channel (0 effects, 1 music, 2 the third channel)
//   loop   plays looping
//   once   single instance: loading the name again gives this very sound
//   name   the file, overridden by "sound", overridden by "music"; or else
//   name0..name7, each overridden by event0..event7: names of sections
//          that describe one voice each with the same file keys.
// Per voice: pan (pan range), maxvolume, minvolume, maxfrq, minfrq (both 0
// means 1), r (hearing radius), each defaulting to the value in "main".

#include <vector>

#include "engine/sound/sound.h"

// One sound as the script describes it: its voices carry their files,
// ranges and radius; nothing is opened yet.
struct sSoundScriptSound {
    gString name;  // the section's, by which sndLoad finds the sound
    int channel = SND_CHANNEL_SOUND;
    bool loop = false;
    bool once = false;
    int voiceCount = 0;
    sSoundVoice voices[kSndMaxVoices];
};

// Reads a script. A pan or maxvolume above 1 is cut to 1 with a warning
// box; a sound without a file and a variation naming a missing section are
// left out with a line in the error log. Main thread (the boxes wait).
std::vector<sSoundScriptSound> sndReadScript(const char* file);
