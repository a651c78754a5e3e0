#pragma once
// Every sound the game plays is a CSoundPlayer: a leaf of the scene tree
// that owns one engine sound and lives in the layer that uses it. A player
// whose branch stops being updated (a paused layer, a closed screen) pauses
// itself and resumes when updates reach it again; music fades in and out
// over a second. The one CSoundManager lists every player, runs their
// fades, pauses and resumes them and sets the two master volumes. It must
// be the first child of the root layer, so it runs before the rest of the
// scene in each frame.

#include "framework/action.h"
#include "framework/childable.h"

#include <list>
#include <string>

struct sSound;

// Sound kinds are bits, so a set of kinds is a mask.
enum ESoundKind : int {
    kSoundEffect = 1,      // sound channel, no fades
    kSoundLevelMusic = 2,  // music channel, 1 s fades
    kSoundMenuMusic = 4,   // music channel, 1 s fades
};

class CSoundPlayer : public IChildable {
public:
    // Loads the file on the kind's channel; a player whose file is missing
    // still exists and is silent. Registers itself with the manager.
    CSoundPlayer(std::string file, int kind, float volume, bool play, bool loop, bool autoDelete);
    ~CSoundPlayer() override;

    // Music fades in from silence; playing again during a fade-out cancels
    // the pause or stop it would have ended with.
    void Play();
    // Music fades out first; either way the player counts as not playing
    // at once.
    void Pause();
    // As Pause, but rewinds.
    void Stop();

    // Clamped to [0, 1].
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    // Clamped to [-1, 1].
    void SetBalance(float balance);
    float GetBalance() const { return m_balance; }
    // 0 turns fades off.
    void SetFadeTime(float seconds) { m_fadeTime = seconds; }
    float GetFadeTime() const { return m_fadeTime; }

    int GetKind() const { return m_kind; }
    bool IsPlaying() const { return m_playing; }
    bool IsLooping() const { return m_loop; }
    bool IsPausedByScene() const { return m_pausedByScene; }
    const std::string& GetFileName() const { return m_fileName; }
    // The engine sound; null once freed or when the file was not loaded.
    sSound* GetSound() const { return m_sound; }
    // Frees the engine sound early (before the sound system closes); the
    // player stays and is silent.
    void FreeSound();

    void Update(float dt) override;

private:
    friend class CSoundManager;

    // The engine level without touching the stored volume: what fades move.
    void SetPauseVolume(float volume);
    float GetPauseVolume() const { return 0.0f; }
    // A linear fade of the engine level over the fade time.
    CAction MakeFade(float from, float to);
    // Fades the engine level out over the fade time, then calls end (pause
    // or stop) on the engine sound.
    void FadeOutThen(void (*end)(sSound*));

    sSound* m_sound = nullptr;
    std::string m_fileName;
    float m_volume = 0.0f;
    bool m_loop = false;
    bool m_autoDelete = false;
    bool m_started = false;
    bool m_pausedByScene = false;
    bool m_updated = true;
    bool m_playing = false;
    int m_kind = kSoundEffect;
    float m_balance = 0.0f;
    float m_fadeTime = 0.0f;
    CAction m_fadeAction;
};

class CSoundManager : public IChildable, public IActionable {
public:
    // Made on first use (it starts the engine sound system), destroyed at exit.
    static CSoundManager* Get();
    ~CSoundManager() override;

    void AddPlayer(CSoundPlayer* player);
    void RemovePlayer(CSoundPlayer* player);
    // Destroys every player whose kind is in the mask.
    void DeleteSounds(int kindMask);
    // Stops every player whose kind is in the mask.
    void StopSounds(int kindMask);
    // Frees every player's engine sound, before the sound system closes.
    void FreeAllSounds();
    // The master volume of the kind's channel: music for both kinds of
    // music, sounds otherwise.
    void SetVolume(int kind, float volume);

    const std::list<CSoundPlayer*>& GetPlayers() const { return m_players; }

    // Pauses players whose branch was not updated since the last frame and
    // resumes those updated again, then moves the fades on.
    void Update(float dt) override;

private:
    CSoundManager();

    std::list<CSoundPlayer*> m_players;  // in order of creation, not owned
    bool m_deletingSounds = false;
};
