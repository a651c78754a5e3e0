#pragma once
// STAND-IN until the game world's root layer is built: the root of the
// game's scene with its cursor layer only. The full root (camera, the two
// sets of level layers, the screen layers) and the cursor layer's trail and
// click effects replace this file.

#include "framework/layer.h"

// The picture cursors of the table g_cursors, or the system arrow.
class CCursorLayer : public CLayer {
public:
    // on: the game's picture cursors; off: the system arrow.
    void SetCustomCursor(bool on);
    // Nothing while the system arrow is in use. An index other than 0
    // records a cursor request; a new index makes its picture the cursor.
    void SetCursor(int index);
    // Whether some node asked for a cursor since the last call.
    bool TakeCursorRequest();

    int GetCursorIndex() const { return m_cursorIndex; }
    bool IsSystemCursor() const { return m_systemCursor; }

private:
    bool m_systemCursor = false;
    int m_cursorIndex = 0;
    bool m_cursorRequested = false;
};

class CRootLayer : public CLayer {
public:
    // Made on the first call, kept for the whole run.
    static CRootLayer* Get();
    // Frees the root and its tree (at shutdown).
    static void Free();

    CLayer* m_menu = nullptr;      // the screens
    CCursorLayer* m_cursor = nullptr;

private:
    CRootLayer();
};
