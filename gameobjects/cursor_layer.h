#pragma once
// The layer of the pointer: the game's picture cursors (or the system
// arrow), a particle trail that follows the pointer while it moves and a
// small effect at each click. Nodes that want the hand ask for it on every
// mouse move; the event callback falls back to the arrow when none did.

#include <string>

#include "framework/action.h"
#include "framework/layer.h"

class CPraticleSystem;

// One picture cursor: the file and its hot spot in pixels.
struct SCursor {
    std::string file;
    vec2 hotSpot;
};

// 0: the arrow, 1: the hand shown over things that can be clicked.
extern const SCursor g_cursors[2];

class CCursorLayer : public CLayer {
public:
    static constexpr const char* kTrailFile = "data/Particles/Cursor.pyro";
    static constexpr const char* kClickFile = "data/Particles/CursorClick.pyro";
    // How long the trail goes on emitting after the last move.
    static constexpr float kTrailLinger = 0.1f;

    CCursorLayer();

    // on: the picture cursors and the effects; off: the system arrow and no
    // effects.
    void SetCustomCursor(bool on);
    // Menus and the level interface turn the effects on and off; never on
    // while the system arrow is in use.
    void EnableTrail(bool on);
    // Nothing while the system arrow is in use. An index other than 0
    // records a cursor request; a new index makes its picture the cursor.
    void SetCursor(int index);
    // Whether some node asked for a cursor since the last call.
    bool TakeCursorRequest();

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;

    int GetCursorIndex() const { return m_cursorIndex; }
    bool IsSystemCursor() const { return m_systemCursor; }
    bool AreEffectsOn() const { return m_effectsOn; }
    CPraticleSystem* GetTrail() const { return m_trail; }
    // The latest click effect while it lives, else null.
    CPraticleSystem* GetClickEffect() const;

private:
    void StopTrail();

    CPraticleSystem* m_trail = nullptr;
    CPraticleSystem* m_clickEffect = nullptr;
    int m_clickEffectId = 0;    // the effect removes itself; its id tells whether it still lives
    bool m_effectsOn = false;
    bool m_systemCursor = false;
    int m_cursorIndex = 0;
    bool m_cursorRequested = false;
    // The one pending stop of the trail; every move starts it again.
    CAction m_trailStop;
};
