/*
 * Builds the scene tree once and then switches between two sets of world layers. Children added
 * later lie in front, so the order of the AddChild calls in the constructor is the stacking order.
 * Switching rebuilds nothing: it hides one set, shows the other and repoints the current-layer
 * pointers, so a pointer copied from them earlier still names the old set's layer.
 */
#include "gameobjects/root_layer.h"

#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/sound_manager.h"
#include "framework/utils.h"
#include "gameobjects/camera.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/loading_screen_hooks.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/water_layer.h"

namespace {

CRootLayer* g_root = nullptr;

constexpr float kFadeInTime = 0.6f;
// The widest screen the game runs on: the menu level's water spans it.
constexpr int kWidestScreen = 1366;

CLayer* NamedLayer(const char* name) {
    auto* layer = new CLayer();
    layer->SetName(name);
    return layer;
}

void Hide(IChildable* node) {
    node->SetVisible(false);
    node->SetMouseEnable(false);
}

}  // namespace

CRootLayer::CRootLayer() {
    SetName("root");
    const vec2 screen = GetScreenSize();
    const int w = int(screen.x);
    // Negative on screens narrower than the frame: 1366 pixels give 683 - 614 = 69, and 1024 give
    // 512 - 614 = -102.
    const float a = float(w / 2 - kMenuFrame / 2);
    Move(a, 0);

    m_camera = new CCamera(screen);
    AddChild(m_camera, 0);
    m_camera->SetPivot(screen * 0.5f);

    for (int set = 0; set < 2; ++set) BuildSet(set, w, a);
    // BuildSet leaves both sets hidden, so one must be selected before the current-layer pointers
    // can be used.
    SelectLevelLayers(0);

    m_tutorial = NamedLayer("tutorial");
    AddChild(m_tutorial, 0);
    m_tooltips = NamedLayer("tooltips");
    AddChild(m_tooltips, 0);
    m_menu = NamedLayer("menu");
    AddChild(m_menu, 0);
    m_gui = NamedLayer("gui");
    AddChild(m_gui, 0);
    m_cursor = new CCursorLayer();
    AddChild(m_cursor, 0);
    m_cursor->MoveBy(-a, 0);
    m_sideCover = NamedLayer("side cover");
    AddChild(m_sideCover, 0);
    LoadingScreenMaker makeScreen = GetLoadingScreenMaker();
    m_loadingScreen = makeScreen ? makeScreen() : nullptr;
    // Covers both no maker and a maker that returned null, so the pointer can be used below
    // without a test.
    if (!m_loadingScreen) m_loadingScreen = NamedLayer("loading screen");
    m_loadingScreen->SetOpacity(0);
    AddChild(m_loadingScreen, 0);
    m_screenCover = new CFaidChild(0, 0, 0, 1);
    m_screenCover->SetName("screen cover");
    m_screenCover->SetSize(screen * 1.1f);
    AddChild(m_screenCover, 0);

    // Only a screen wider than the frame has strips to cover, 69 pixels on each side at 1366. The
    // left picture is the right one mirrored.
    if (w > kMenuFrame) {
        auto* right = new CDrawObjectTransform(kSideCoverFile);
        right->Move(float(kMenuFrame), 0);
        m_sideCover->AddChild(right, 0);
        auto* left = new CDrawObjectTransform(kSideCoverFile);
        left->SetFlipX(true);
        left->Move(-4, 0);
        m_sideCover->AddChild(left, 0);
        m_sideCover->SetVisible(false);
    }

    Run(ActOpacityTo(m_screenCover, 0, kFadeInTime, 0, 0));

    // Moving by -a cancels the root's own shift, so x = 0 in these layers is the screen's left
    // edge. Tooltips get the world inset instead and so share the world's coordinates.
    m_gui->Move(-a, 0);
    m_screenCover->SetPos(vec2(-a, 0));
    m_loadingScreen->Move(-69, 0);
    m_tooltips->Move(float(kWorldInset), 0);
    m_tutorial->Move(-a, 0);

    // In front of everything, so that it runs first in each frame.
    AddChild(CSoundManager::Get(), 0);
}

// Ground, objects and top hang under the camera and follow it; overlay and HUD hang under the root
// and do not. The set is left hidden and without mouse input until it is selected.
void CRootLayer::BuildSet(int set, int screenWidth, float a) {
    const char* const suffix = set == 0 ? " 0" : " 1";
    m_ground[set] = NamedLayer((std::string("ground") + suffix).c_str());
    m_camera->AddChild(m_ground[set], 0);
    m_water[set] = new CWaterLayer();
    m_ground[set]->AddChild(m_water[set], 0);
    if (set == 1) m_water[set]->SetWidth(screenWidth < kMenuFrame ? screenWidth : kWidestScreen);
    // The game level's water mesh reaches past the world's right edge (it
    // starts at the first water picture); only the world shows it, as it
    // shows the other world layers.
    else m_water[set]->SetClipWidth(kWorldWidth);
    m_objects[set] = new CSortLayer();
    m_objects[set]->SetName(std::string("objects") + suffix);
    m_camera->AddChild(m_objects[set], 0);
    m_top[set] = NamedLayer((std::string("top") + suffix).c_str());
    m_camera->AddChild(m_top[set], 0);
    m_overlay[set] = NamedLayer((std::string("overlay") + suffix).c_str());
    AddChild(m_overlay[set], 0);
    m_hud[set] = NamedLayer((std::string("hud") + suffix).c_str());
    AddChild(m_hud[set], 0);

    // The water is not listed because it is a child of the ground and gets the inset from it; a
    // shift of its own would count twice.
    CLayer* const world[] = {m_ground[set], m_objects[set], m_top[set], m_overlay[set]};
    for (CLayer* layer : world) {
        Hide(layer);
        layer->Move(float(kWorldInset), 0);
    }
    Hide(m_hud[set]);
    // On a narrow screen the frame starts left of the screen. At 1024, a is -102, so the HUD moves
    // 102 right and begins at the screen's edge.
    if (screenWidth < kMenuFrame) m_hud[set]->Move(-a, 0);
}

CRootLayer::~CRootLayer() {
    // The sound manager lives on after the scene.
    RemoveChild(CSoundManager::Get(), false);
}

CRootLayer* CRootLayer::Get() {
    if (!g_root) g_root = new CRootLayer();
    return g_root;
}

void CRootLayer::Free() {
    delete g_root;
    g_root = nullptr;
}

void CRootLayer::SetSetActive(int set, bool on) {
    IChildable* const layers[] = {m_ground[set], m_water[set], m_objects[set],
                                  m_top[set],    m_overlay[set], m_hud[set]};
    for (IChildable* layer : layers) {
        layer->SetVisible(on);
        layer->SetMouseEnable(on);
    }
}

void CRootLayer::SelectLevelLayers(int set) {
    if (set < 0 || set > 1 || set == m_activeSet) return;
    // The active set is -1 until the first selection, when there is nothing to hide.
    if (m_activeSet >= 0) SetSetActive(m_activeSet, false);
    SetSetActive(set, true);
    m_curWater = m_water[set];
    m_curGround = m_ground[set];
    m_curObjects = m_objects[set];
    m_curTop = m_top[set];
    m_curOverlay = m_overlay[set];
    m_curHud = m_hud[set];
    m_activeSet = set;
}

void CRootLayer::ShowGameLevel() {
    SelectLevelLayers(0);
    // Needed even after the selection, which returns early when set 0 is already active and would
    // leave a hidden HUD or overlay hidden.
    m_curHud->SetVisible(true);
    m_curOverlay->SetVisible(true);
}

void CRootLayer::ShowMenuLevel() {
    SelectLevelLayers(1);
    // Must follow the selection, since activating a set shows all six of its layers.
    m_curHud->SetVisible(false);
    m_curOverlay->SetVisible(false);
}
