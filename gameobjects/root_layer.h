#pragma once
// The root of the game scene, made once for the whole run: a camera with
// the world layers of two levels (set 0 the game level, set 1 the level
// that plays itself behind the main menu; one set shows at a time), and
// the screen-wide layers above them. Other code finds its layer through
// the public pointers and adds its nodes there.
//
// Three horizontal frames: the world is 1024 pixels wide, the HUD and the
// menus 1228 (102 more on each side), dialogs and the cursor use screen
// pixels. The root sits at a = width / 2 - 614, which centres the 1228
// frame on the screen.

#include "framework/layer.h"

class CCamera;
class CCursorLayer;
class CFaidChild;
class CSortLayer;
class CWaterLayer;

class CRootLayer : public CLayer {
public:
    static constexpr int kMenuFrame = 1228;    // the HUD's and menus' width
    static constexpr int kWorldInset = 102;    // where the 1024 world starts in it
    static constexpr int kWorldWidth = kMenuFrame - 2 * kWorldInset;
    static constexpr const char* kSideCoverFile = "data/side_covering.png";

    // Made on the first call, kept for the whole run.
    static CRootLayer* Get();
    // Frees the root and its tree (at shutdown, before the renderer closes).
    static void Free();

    // Shows set (0 or 1) and makes its layers the current ones; nothing
    // when it is the active set already.
    void SelectLevelLayers(int set);
    // Set 0 with its HUD and overlay shown.
    void ShowGameLevel();
    // Set 1 with its HUD and overlay hidden: the level behind the menu has
    // no interface.
    void ShowMenuLevel();

    CCamera* m_camera = nullptr;
    CWaterLayer* m_water[2] = {};
    CLayer* m_ground[2] = {};
    CSortLayer* m_objects[2] = {};
    CLayer* m_top[2] = {};
    CLayer* m_overlay[2] = {};
    CLayer* m_hud[2] = {};
    CWaterLayer* m_curWater = nullptr;
    CLayer* m_curGround = nullptr;
    CSortLayer* m_curObjects = nullptr;
    CLayer* m_curTop = nullptr;
    CLayer* m_curOverlay = nullptr;
    CLayer* m_curHud = nullptr;
    CLayer* m_tutorial = nullptr;
    CLayer* m_tooltips = nullptr;
    CLayer* m_menu = nullptr;
    CLayer* m_gui = nullptr;
    CLayer* m_sideCover = nullptr;
    // The one loading screen, made through the registered maker
    // (loading_screen_hooks.h); a plain layer when none is registered.
    CLayer* m_loadingScreen = nullptr;
    CFaidChild* m_screenCover = nullptr;
    CCursorLayer* m_cursor = nullptr;
    int m_activeSet = -1;

private:
    CRootLayer();
    ~CRootLayer() override;
    void BuildSet(int set, int screenWidth, float a);
    // The six layers of a set, shown and taking input or neither.
    void SetSetActive(int set, bool on);
};
