#include "framework/sound_manager.h"

#include "engine/core/debug_output.h"
#include "engine/core/file.h"
#include "engine/core/str.h"
#include "engine/sound/sound.h"
#include "framework/action_composite.h"

#include <algorithm>

namespace {

bool IsMusic(int kind) { return kind == kSoundLevelMusic || kind == kSoundMenuMusic; }

sndChannel ChannelOf(int kind) { return IsMusic(kind) ? SND_CHANNEL_MUSIC : SND_CHANNEL_SOUND; }

}  // namespace

// A linear fade of a player's engine level. The player is looked up by id
// at every step, so a fade that outlives its player does nothing.
class CSoundFade : public CActionImpl {
public:
    CSoundFade(CSoundPlayer* player, float from, float to, float time)
        : m_player(player), m_playerId(player->GetId()), m_from(from), m_to(to), m_time(time) {}

    CActionImpl* Clone() override { return new CSoundFade(*this); }
    CActionImpl* Reverse() override {
        CSoundFade* r = new CSoundFade(*this);
        std::swap(r->m_from, r->m_to);
        r->m_elapsed = 0.0f;
        return r;
    }
    void Finish() override {
        m_elapsed = m_time;
        Apply(m_to);
        SetFinished();
    }
    float GetDuration() override { return m_time; }
    void Update(float dt) override {
        m_elapsed += dt;
        if (m_time <= 0.0f || m_elapsed >= m_time) {
            Finish();
            return;
        }
        Apply(m_from + (m_to - m_from) * (m_elapsed / m_time));
    }

private:
    void Apply(float volume) {
        if (IChildable::IsAlive(m_playerId)) m_player->SetPauseVolume(volume);
    }

    CSoundPlayer* m_player;
    int m_playerId;
    float m_from, m_to, m_time;
    float m_elapsed = 0.0f;
};

// The pause or stop at the end of a fade-out: fires once, at its first step.
class CSoundFadeEnd : public CActionImpl {
public:
    CSoundFadeEnd(CSoundPlayer* player, bool rewind)
        : m_player(player), m_playerId(player->GetId()), m_rewind(rewind) {}

    CActionImpl* Clone() override { return new CSoundFadeEnd(*this); }
    CActionImpl* Reverse() override { return new CSoundFadeEnd(*this); }
    void Finish() override { Step(0.0f); }
    float GetDuration() override { return 0.0f; }
    void Update(float) override {
        if (IChildable::IsAlive(m_playerId)) m_player->EndFadeOut(m_rewind);
        SetFinished();
    }

private:
    CSoundPlayer* m_player;
    int m_playerId;
    bool m_rewind;
};

// --- CSoundPlayer ----------------------------------------------------------

CSoundPlayer::CSoundPlayer(std::string file, int kind, float volume, bool play, bool loop, bool autoDelete)
    : m_fileName(std::move(file)), m_loop(loop), m_autoDelete(autoDelete), m_kind(kind),
      m_fadeTime(IsMusic(kind) ? 1.0f : 0.0f) {
    // The manager first: it starts the sound system the load needs.
    CSoundManager* manager = CSoundManager::Get();
    m_sound = sndLoad(m_fileName.c_str(), ChannelOf(kind));
    // The engine gives a silent handle for a missing file, so ask the file
    // layer too.
    gFileName name(m_fileName.c_str());
    if (!m_sound || !fileExists(&name)) {
        char line[1024];
        strPrintf(line, sizeof line, "No sound file, %s\n", m_fileName.c_str());
        logOutput(line);
    }
    SetVolume(volume);
    if (play) Play();
    manager->AddPlayer(this);
}

CSoundPlayer::~CSoundPlayer() {
    sndRelease(m_sound);
    m_fadeAction.Stop();
    CSoundManager::Get()->RemovePlayer(this);
}

void CSoundPlayer::Play() {
    if (!m_playing) {
        // Whatever fade runs is a fade-out: it goes, so it never pauses a
        // sound that was played again after it began.
        m_fadeAction.Stop();
        if (m_fadeTime != 0.0f) {
            m_fadeAction = CAction(new CSoundFade(this, 0.0f, GetVolume(), m_fadeTime));
            SetPauseVolume(0.0f);
            CSoundManager::Get()->Run(m_fadeAction);
        } else {
            // A fade-out may have left the engine level below the volume.
            SetPauseVolume(m_volume);
        }
    }
    sndPlay(m_sound, m_loop ? 1 : 0);
    m_playing = true;
    m_started = true;
}

void CSoundPlayer::FadeOutThen(bool rewind) {
    if (m_playing && m_fadeTime != 0.0f) {
        m_fadeAction.Stop();
        CAction fade(new CSoundFade(this, GetVolume(), 0.0f, m_fadeTime));
        m_fadeAction = fade + CAction(new CSoundFadeEnd(this, rewind));
        CSoundManager::Get()->Run(m_fadeAction);
    } else {
        EndFadeOut(rewind);
    }
    m_playing = false;
}

void CSoundPlayer::EndFadeOut(bool rewind) {
    if (rewind) sndStop(m_sound);
    else sndPause(m_sound);
}

void CSoundPlayer::Pause() { FadeOutThen(false); }

void CSoundPlayer::Stop() { FadeOutThen(true); }

void CSoundPlayer::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    sndSetVolume(m_sound, m_volume);
}

void CSoundPlayer::SetPauseVolume(float volume) { sndSetVolume(m_sound, volume); }

void CSoundPlayer::SetBalance(float balance) {
    m_balance = std::clamp(balance, -1.0f, 1.0f);
    sndSetPan(m_sound, m_balance);
}

void CSoundPlayer::FreeSound() {
    sndRelease(m_sound);
    m_sound = nullptr;    // released once only, and never a handle reused for another sound
}

void CSoundPlayer::Update(float) {
    m_updated = true;
    if (m_playing && !sndIsPlaying(m_sound)) m_playing = false;
    if (!m_playing && m_autoDelete && m_started) Destroy();
}

// --- CSoundManager ---------------------------------------------------------

CSoundManager* CSoundManager::Get() {
    static CSoundManager manager;
    return &manager;
}

CSoundManager::CSoundManager() { sndInit(); }

CSoundManager::~CSoundManager() = default;

void CSoundManager::AddPlayer(CSoundPlayer* player) { m_players.push_back(player); }

void CSoundManager::RemovePlayer(CSoundPlayer* player) {
    if (!m_deletingSounds) m_players.remove(player);
}

void CSoundManager::DeleteSounds(int kindMask) {
    m_deletingSounds = true;
    for (auto it = m_players.begin(); it != m_players.end();) {
        CSoundPlayer* p = *it;
        if (p->GetKind() & kindMask) {
            it = m_players.erase(it);
            p->Destroy();
        } else {
            ++it;
        }
    }
    m_deletingSounds = false;
}

void CSoundManager::StopSounds(int kindMask) {
    for (CSoundPlayer* p : m_players)
        if (p->GetKind() & kindMask) p->Stop();
}

void CSoundManager::FreeAllSounds() {
    for (CSoundPlayer* p : m_players) p->FreeSound();
}

void CSoundManager::SetVolume(int kind, float volume) { sndSetChannelVolume(volume, ChannelOf(kind)); }

void CSoundManager::Update(float dt) {
    for (CSoundPlayer* p : m_players) {
        const bool oneShot = p->m_kind == kSoundEffect && !p->m_loop;
        if (p->GetParent() && !oneShot) {
            if (!p->m_updated && !p->m_pausedByScene && p->m_playing) {
                p->m_pausedByScene = true;
                p->Pause();
            } else if (p->m_updated && p->m_pausedByScene) {
                p->m_pausedByScene = false;
                p->Play();
            }
        }
        p->m_updated = false;
    }
    UpdateActions(dt);
}
