/*
 * Owns the scene's single root and decides which pointer picture shows. CRootLayer::Get builds the
 * root on first use with two child layers, menu and cursor, and Free drops it, after which Get
 * would build a new one. The cursor layer is either in system mode, where SetCursor does nothing,
 * or in picture mode, where SetCursor swaps pictures and notes requests until TakeCursorRequest
 * collects them.
 */
#include "game/main/root_layer.h"

#include "engine/core/sys_cursor.h"
#include "engine/graphics/cursor_image.h"
#include "game/main/game_globals.h"

namespace {
CRootLayer* g_root = nullptr;
}

void CCursorLayer::SetCustomCursor(bool on) {
    m_systemCursor = !on;
    if (on) {
        // Forces cursor 0 to be made again.
        m_cursorIndex = 1;
        SetCursor(0);
    } else {
        sysSetCursor(nullptr);
    }
    sysShowCursor(true);
}

void CCursorLayer::SetCursor(int index) {
    if (m_systemCursor || index < 0 || index > 1) return;
    // Noted before the early return below, so asking again for the picture already shown still
    // counts.
    if (index != 0) m_cursorRequested = true;
    if (index == m_cursorIndex) return;
    m_cursorIndex = index;
    const SCursor& cursor = g_cursors[index];
    sysCursor* made = sysCreateCursorFromImage(cursor.file.c_str(), int(cursor.hotSpot.x), int(cursor.hotSpot.y));
    // A picture that cannot be made keeps the cursor there is.
    if (made) sysSetCursor(made);
    sysShowCursor(true);
}

bool CCursorLayer::TakeCursorRequest() {
    const bool requested = m_cursorRequested;
    m_cursorRequested = false;
    return requested;
}

CRootLayer::CRootLayer() {
    SetName("root");
    m_menu = new CLayer();
    m_menu->SetName("menu");
    AddChild(m_menu, -1);
    m_cursor = new CCursorLayer();
    m_cursor->SetName("cursor");
    AddChild(m_cursor, -1);
}

CRootLayer* CRootLayer::Get() {
    if (!g_root) g_root = new CRootLayer();
    return g_root;
}

void CRootLayer::Free() {
    delete g_root;
    g_root = nullptr;
}
