#pragma once
// The main menu's music. The layer stands outside the scene tree, so the
// music goes on across screen changes; the frame update ticks it.

#include "framework/layer.h"

class CSoundPlayer;

class CMenuMusicLayer : public CLayer {
public:
    // Made on first use.
    static CMenuMusicLayer* Get();
    // Frees the layer and its player (at shutdown).
    static void Free();
    // One frame of the layer's tree.
    static void Tick(float dt);

    void Play();
    void Stop();
    bool IsPlaying() const;
    CSoundPlayer* GetPlayer() const { return m_player; }

private:
    CMenuMusicLayer();
    CSoundPlayer* m_player = nullptr;
};
