/*
 * Builds the pause screen over a running level and ends it in one of two ways. The constructor
 * pauses the layers, joins the screen layer as a modal child and clears the in-play flag.
 * OnContinue slides the menu out, wakes the layers and destroys the menu; replay, map and exit go
 * through Ask and act only when its yes event fires. The level and the options are reached through
 * LevelLinks(), whose empty entries are skipped, and m_continued tells the destructor whether the
 * same level plays on.
 */
#include "levelui/in_game_menu.h"

#include "framework/act_call_func.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/level_dialog.h"
#include "levelui/level_links.h"

namespace {

constexpr float kSwitchTime = 0.1f;

// The layers the menu stops, in the order it stops them; the back layer
// keeps running.
std::vector<IChildable*> PausedLayers(CRootLayer* root) {
    // Null layers are left out, so the caller can pause each entry without a check.
    std::vector<IChildable*> layers;
    for (IChildable* layer : {static_cast<IChildable*>(root->m_curObjects), static_cast<IChildable*>(root->m_curTop),
                              static_cast<IChildable*>(root->m_curOverlay), static_cast<IChildable*>(root->m_curHud),
                              static_cast<IChildable*>(root->m_tutorial)})
        if (layer) layers.push_back(layer);
    return layers;
}

}  // namespace

CInGameMenu::CInGameMenu() {
    CRootLayer* root = CRootLayer::Get();
    root->m_cursor->EnableTrail(true);
    for (IChildable* layer : PausedLayers(root)) layer->SetPause(true);
    root->m_gui->AddChild(this, 0);
    SetModal(true);
    if (LevelLinks().stopBuildingSounds) LevelLinks().stopBuildingSounds(true, true);
    AddChild(level_dialog::MakeDim(), 0);

    CIniValue ini(kIniFile, "position");
    auto* scroll = new CLayer();
    AddChild(scroll, 0);
    auto* picture = new CDrawObjectChild(kScroll);
    scroll->AddChild(picture, 0);
    scroll->Move(level_dialog::CentredOnScreen(picture->GetSize()));

    auto* title = new CTextLabelBM<unsigned short>(kTitleFont, CTranslation::Get().GetString("InGame_Menu"), 0);
    title->SetPos(ini.GetPoint("title", vec2()));
    scroll->AddChild(title, 0);

    struct SButton {
        const char* textId;
        const char* place;
        void (CInGameMenu::*handler)();
        bool sounds;    // only continue has its own
    };
    const SButton buttons[] = {
        {"InGame_Continue", "continue", &CInGameMenu::OnContinue, true},
        {"InGame_Replay", "replay", &CInGameMenu::OnReplay, false},
        {"InGame_OnTheMap", "onMap", &CInGameMenu::OnMap, false},
        {"InGame_Settings", "settings", &CInGameMenu::OnSettings, false},
        {"InGame_Exit", "exit", &CInGameMenu::OnExit, false},
    };
    for (const SButton& b : buttons) {
        CSizableButtonText* button = level_dialog::MakeTextButton(b.textId, kSwitchTime);
        scroll->AddChild(button, 0);
        // The ini point is relative to the scroll, because the button is the scroll's child and
        // moves with it.
        button->Move(ini.GetPoint(b.place, vec2()));
        button->m_onClick.AddFunc(this, b.handler);
        if (b.sounds) level_dialog::GiveClickSounds(button);
    }

    level_dialog::Appear(this);
    // Cleared while the menu is up, so that losing the window does not open a second one over it.
    SetLevelInPlay(false);
    level_dialog::PlayAppearSound(this);
}

CInGameMenu::~CInGameMenu() {
    // After replay, map or exit the level's clean-up has cleared the flag,
    // and the next level's start sets it.
    if (m_continued) SetLevelInPlay(true);
}

void CInGameMenu::OnContinue() {
    // Input goes off below and stays off during the slide, so a second click on continue ends here
    // instead of starting another resume chain.
    if (!IsMouseEnabled()) return;
    if (LevelLinks().stopBuildingSounds) LevelLinks().stopBuildingSounds(false, true);
    SetMouseEnable(false);
    m_continued = true;
    CRootLayer* root = CRootLayer::Get();
    // Steps joined with + run one after another: the menu slides out first, then the layers wake,
    // so the level stands still until the menu is gone from view.
    CAction resume = level_dialog::Leave(this);
    // The back layer was not paused; resuming it switches its input on.
    for (IChildable* layer : {static_cast<IChildable*>(root->m_curObjects), static_cast<IChildable*>(root->m_curTop),
                              static_cast<IChildable*>(root->m_curOverlay), static_cast<IChildable*>(root->m_curHud),
                              static_cast<IChildable*>(root->m_curGround)})
        if (layer) resume = resume + ActCallFunc(layer, &IChildable::SetPause, false);
    resume = resume + ActCallFunc(root->m_cursor, &CCursorLayer::EnableTrail, false);
    if (root->m_tutorial) resume = resume + ActCallFunc(static_cast<IChildable*>(root->m_tutorial), &IChildable::SetPause, false);
    // The screen layer runs the chain because its last step destroys the menu, which therefore
    // cannot be the one to run it.
    root->m_gui->Run(resume + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}

// Binds the answer to the question's yes event and returns at once. Without a link or an opened
// question nothing is bound and the menu stays as it is.
void CInGameMenu::Ask(void (CInGameMenu::*answer)()) {
    if (!LevelLinks().askQuestion) return;
    if (Delegate<void*, void*, void*>* yes = LevelLinks().askQuestion("InGame_Question")) yes->AddFunc(this, answer);
}

void CInGameMenu::OnReplay() { Ask(&CInGameMenu::ReplayConfirmed); }
void CInGameMenu::OnMap() { Ask(&CInGameMenu::MapConfirmed); }
void CInGameMenu::OnExit() { Ask(&CInGameMenu::ExitConfirmed); }

void CInGameMenu::OnSettings() {
    if (LevelLinks().openOptions) LevelLinks().openOptions();
}

// Shared end of the three confirmed choices. Unlike OnContinue it neither wakes the layers nor
// sets m_continued, so the destructor leaves the in-play flag alone.
void CInGameMenu::Leave() {
    CRootLayer::Get()->m_gui->Run(level_dialog::Leave(this) +
                                  ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}

void CInGameMenu::ReplayConfirmed() {
    SetMouseEnable(false);
    if (LevelLinks().restart) LevelLinks().restart();
    if (LevelLinks().stopEndAction) LevelLinks().stopEndAction();
    Leave();
}

void CInGameMenu::MapConfirmed() {
    SetMouseEnable(false);
    if (LevelLinks().exitToMap) LevelLinks().exitToMap();
    Leave();
}

void CInGameMenu::ExitConfirmed() {
    SetMouseEnable(false);
    CRootLayer::Get()->m_menu->SetMouseEnable(true);
    // True keeps the level behind the main menu running; LinkLevelToDialogs passes it on inverted,
    // as false.
    if (LevelLinks().exitToMainMenu) LevelLinks().exitToMainMenu(true);
    Leave();
}
