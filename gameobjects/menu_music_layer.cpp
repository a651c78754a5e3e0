/*
 * Plays the menu music through one layer held by a global pointer. Get makes the layer when there
 * is none, and Free deletes it and clears the pointer, so a later Get starts afresh.
 */
#include "gameobjects/menu_music_layer.h"

#include "framework/sound_manager.h"
#include "framework/sound_table.h"

namespace {
CMenuMusicLayer* g_menuMusic = nullptr;
}

CMenuMusicLayer::CMenuMusicLayer() {
    SetName("menu music");
    m_player = CreateSound("MusicMainMenu", kSoundMenuMusic, false, false);
    AddChild(m_player, 0);
}

CMenuMusicLayer* CMenuMusicLayer::Get() {
    if (!g_menuMusic) g_menuMusic = new CMenuMusicLayer();
    return g_menuMusic;
}

void CMenuMusicLayer::Free() {
    delete g_menuMusic;
    g_menuMusic = nullptr;
}

// Goes through Get, so a tick also creates the layer, even after Free.
void CMenuMusicLayer::Tick(float dt) { Get()->UpdateTree(dt); }

void CMenuMusicLayer::Play() {
    if (m_player) m_player->Play();
}

void CMenuMusicLayer::Stop() {
    if (m_player) m_player->Stop();
}

bool CMenuMusicLayer::IsPlaying() const { return m_player && m_player->IsPlaying(); }
