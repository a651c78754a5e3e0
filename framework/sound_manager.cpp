/*
 * Plays sounds through engine handles and pauses or resumes them as their scene branch stops or
 * starts being updated. A player's Update sets a flag that the manager reads and clears in its own
 * Update, so a flag still clear means the branch was skipped. Fades move only the engine level,
 * leaving the stored volume as the target to return to. They run as actions on the manager, so
 * they go on while the player's own branch stands still.
 */
#include "framework/sound_manager.h"

#include "engine/core/debug_output.h"
#include "engine/core/file.h"
#include "engine/core/str.h"
#include "engine/sound/sound.h"
#include "framework/act_call_func.h"
#include "framework/action_modifier.h"

#include <algorithm>

namespace {

// Expects a single kind, not a mask: 2 or 4 is music, but the combination 6 equals neither and
// would land on the sound channel.
bool IsMusic(int kind) { return kind == kSoundLevelMusic || kind == kSoundMenuMusic; }

sndChannel ChannelOf(int kind) { return IsMusic(kind) ? SND_CHANNEL_MUSIC : SND_CHANNEL_SOUND; }

}  // namespace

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
    // Set before Play, because a music fade-in takes the stored volume as its target.
    SetVolume(volume);
    if (play) Play();
    manager->AddPlayer(this);
}

CSoundPlayer::~CSoundPlayer() {
    // The fade holds a pointer to this player and to its sound, so it must end before either goes.
    m_fadeAction.Stop();
    sndRelease(m_sound);
    CSoundManager::Get()->RemovePlayer(this);
}

void CSoundPlayer::Play() {
    if (!m_playing) {
        // Whatever fade runs is a fade-out: it goes, so it never pauses a
        // sound that was played again after it began.
        m_fadeAction.Stop();
        if (m_fadeTime != 0.0f) {
            m_fadeAction = MakeFade(0.0f, GetVolume());
            // Silences the engine level before sndPlay below, so the music is not heard at full
            // volume ahead of the fade's first step.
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

CAction CSoundPlayer::MakeFade(float from, float to) {
    using CFade = CActModifier<CSoundPlayer, float, &CSoundPlayer::SetPauseVolume, &CSoundPlayer::GetPauseVolume>;
    return CAction(new CFade(this, from, false, to, false, m_fadeTime, 0.0f, 0));
}

void CSoundPlayer::FadeOutThen(void (*end)(sSound*)) {
    if (m_playing && m_fadeTime != 0.0f) {
        m_fadeAction.Stop();
        // The handle stays valid while the fade runs: freeing the sound or
        // the player stops the fade first.
        m_fadeAction = MakeFade(GetVolume(), 0.0f) + ActCallFunc(end, m_sound);
        CSoundManager::Get()->Run(m_fadeAction);
    } else {
        end(m_sound);
    }
    // Cleared while the fade-out may still be running, so that a Play in the meantime takes its
    // starting branch and cancels that fade.
    m_playing = false;
}

void CSoundPlayer::Pause() { FadeOutThen(&sndPause); }

void CSoundPlayer::Stop() { FadeOutThen(&sndStop); }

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
    m_fadeAction.Stop();
    sndRelease(m_sound);
    m_sound = nullptr;    // released once only, and never a handle reused for another sound
}

void CSoundPlayer::Update(float) {
    m_updated = true;
    // Notices a sound that ran out by itself.
    if (m_playing && !sndIsPlaying(m_sound)) m_playing = false;
    // The started flag keeps an auto-deleting player that has not been played yet.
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
    // During DeleteSounds the entry is already erased, and the list must not change under the loop
    // there.
    if (!m_deletingSounds) m_players.remove(player);
}

void CSoundManager::DeleteSounds(int kindMask) {
    m_deletingSounds = true;
    for (auto it = m_players.begin(); it != m_players.end();) {
        CSoundPlayer* p = *it;
        // A mask of 6 takes both kinds of music and leaves effects, whose bit is 1.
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
        // One-shot effects are left to play out even when their branch stops.
        const bool oneShot = p->m_kind == kSoundEffect && !p->m_loop;
        if (p->GetParent() && !oneShot) {
            // The flag starts out true, so a new player is not paused before its first Update is
            // due. Only a playing sound is marked, so one paused by the game is not resumed by the
            // scene.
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
    // Last, so fades begun by the loop above are already queued when the actions advance.
    UpdateActions(dt);
}
