/*
 * Builds the main menu and leads from its buttons to the dialogs, the campaign map or a level
 * named on the command line. The constructor adds the menu to the root's menu layer itself, so a
 * bare new opens it. Play has two stages: OnPlay quiets the scene and may ask for a difficulty,
 * then StartPlay fades to black and switches. Those fades run on m_gui, which stays when the menu
 * is removed.
 */
#include "frontend/main_menu.h"

#include <algorithm>

#include "engine/graphics/renderer.h"
#include "framework/act_call_func.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/log.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "frontend/exit_question.h"
#include "frontend/front_dialog.h"
#include "frontend/game_map.h"
#include "frontend/logo_shine.h"
#include "frontend/options_menu.h"
#include "frontend/player_profile.h"
#include "frontend/small_dialogs.h"
#include "gameobjects/birds.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/home.h"
#include "gameobjects/level.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/water_layer.h"
#include "gui/button.h"

// The first menu makes the birds and puts them in the root's overlay; later menus find the pointer
// set and add none.
CBirds* CMainMenu::s_menuBirds = nullptr;

namespace {

constexpr float kFade = 0.6f;    // the front end's full-screen fades
const vec2 kLogoPos(395, 50);

// Builds the fade without running it; from and to are the cover's opacity, so (0, 1) darkens the
// screen and (1, 0) shows it again.
CAction CoverFade(float from, float to) {
    return ActOpacity(CRootLayer::Get()->m_screenCover, from, to, kFade, 0, 0);
}

CAction InputOn(IChildable* node, bool on) {
    return ActCallFunc(node, &IChildable::SetMouseEnable, on);
}

// A level that cannot be loaded has been reported; the menu comes back
// so that the game goes on.
void StartCommandLineLevel(std::string name) {
    CLevel* level = CLevel::GetCurrent();
    if (level->Load(name, false) && level->IsLoaded()) {
        LogMessage("Level %s started from the command line", name.c_str());
        return;
    }
    // Cleared before the menu is made: its constructor calls OnPlay whenever a command-line level
    // is set, and would try the same failing level again without end.
    CLevel::SetCommandLineLevel("");
    new CMainMenu();
}

}  // namespace

CMainMenu::CMainMenu() : CGuiLayer(kLayout) {
    // Kept out of the child list, so the destructor has to delete it. It is never shown;
    // HandleMouseMove reads its points.
    if (GetLayout()) m_parallax = GetLayout()->CreateLayer("parallax");
    SetName("MainMenu");
    SetModal(true);

    int width = 0, height = 0, bits = 0, fullScreen = 0;
    grGetMode(&width, &height, &bits, &fullScreen);
    // On a screen wider than kMenuFrame the birds get only the frame's width.
    const int areaWidth = std::min(width, int(CRootLayer::kMenuFrame));

    CRootLayer* root = CRootLayer::Get();
    if (!s_menuBirds) {
        s_menuBirds = new CBirds(vec2(float(areaWidth), float(height)), 50.0f);
        s_menuBirds->Move(-float(CRootLayer::kWorldInset), 0);
        root->m_curOverlay->AddChild(s_menuBirds, 0);
    }
    root->m_curHud->SetPause(true);
    root->m_menu->AddChild(this, 0);
    root->m_cursor->EnableTrail(true);
    SetModal(true);
    Move(-69, 0);

    // btnPlay has no handler in the table because OnPlay takes the clicked button and does not fit
    // the table's type without arguments; it is connected below. A hot key of 0 means none.
    const struct {
        const char* name;
        void (CMainMenu::*handler)();
        int hotKey;
    } buttons[] = {
        {"btnPlay", nullptr, kKeyEnter},        {"btnProfile", &CMainMenu::OnProfile, 0},
        {"btnFriend", nullptr, 0},              {"btnTarnwick", nullptr, 0},
        {"btnMode", &CMainMenu::OnMode, 0},     {"btnScore", &CMainMenu::OnScore, 0},
        {"btnOptions", &CMainMenu::OnOptions, 0}, {"btnExit", &CMainMenu::OnExit, kKeyEscape},
    };
    for (const auto& b : buttons) {
        CButton* button = FindChild<CButton>(b.name);
        // A layout may lack a button; the rest are still set up.
        if (!button) continue;
        if (b.hotKey) button->SetHotKey(b.hotKey);
        if (b.handler) button->m_onClick.AddFunc(this, b.handler);
        CFrontDialog::GiveClickSounds(button);
    }
    m_btnPlay = FindChild<CButton>("btnPlay");
    if (m_btnPlay) m_btnPlay->m_onClick.AddFunc(this, &CMainMenu::OnPlay);

    if (!GetProfileKeys().empty()) {
        LoadProfile("");
    } else {
        // With no profile stored, the dialog for making one opens over the menu.
        auto* entry = new CNewProfileMenu(true);
        entry->m_owner = this;
        CFrontDialog::GiveClickSounds(entry->FindChild<CButton>("btnOk"));
        root->m_gui->AddChild(entry, 0);
    }

    // A level from the command line starts without a click, which is why OnPlay accepts a null
    // button. This comes after the profile step because OnPlay and StartPlay read the current
    // profile.
    if (!CLevel::GetCommandLineLevel().empty()) OnPlay(nullptr);

    UpdateGreeting();
    CMenuMusicLayer* music = CMenuMusicLayer::Get();
    // Music that is already playing goes on unbroken instead of starting anew.
    if (!music->IsPlaying()) music->Play();

    m_logoShine = CLogoShine::Get();
    m_logoShine->SetCount(-1);
    // The loading screen shares this sweep and stops it when it opens and closes, so each new menu
    // starts the endless run again.
    m_logoShine->Start(-1);
    m_logo = new CDrawObjectTransform(g_logoPath);
    m_logo->Move(kLogoPos);
    AddChild(m_logo, 0);
    // The sweep is no child of the menu and does not follow the logo, so it is given the logo's
    // position here.
    m_logoShine->SetPos(m_logo->ITransformable::GetPos());
}

CMainMenu::~CMainMenu() { delete m_parallax; }

// The shared sweep sits in no layer, so the menu both draws and advances it.
void CMainMenu::Draw() {
    if (m_logoShine) m_logoShine->Draw();
}

void CMainMenu::Update(float dt) {
    if (m_logoShine) m_logoShine->Update(dt);
}

// The layout's children get the press first. One that nothing takes is answered with the
// invalid-click sound and marked handled too.
void CMainMenu::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    CGuiLayer::HandleMouseDown(button, pos, handled);
    if (*handled) return;
    PlayInvalidClickSound(true);
    *handled = true;
}

void CMainMenu::PlayInvalidClickSound(bool) {
    // No player comes back when the sound cannot be made, and the click then stays silent.
    if (CSoundPlayer* sound = CreateSound("ClickDisabledInvalid", 1, true, true)) AddChild(sound, 0);
}

void CMainMenu::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    CGuiLayer::HandleMouseMove(buttons, pos, handled);
    m_mouseOffset = pos - GetScreenSize() / 2;
    if (!m_parallax) return;
    for (const char* name : {"leafs_left", "leafs_right", "header"}) {
        auto* point = m_parallax->FindChild<CPointChild>(name);
        auto* picture = FindChild<CDrawObjectChild>(name);
        if (!point || !picture) continue;
        // The point's x serves as a factor, not a place: with 0.05 and the mouse 200 right of the
        // centre, the picture goes to x -10, against the mouse. Height is not affected.
        const vec2 k = point->GetPos();
        picture->SetPos(vec2(-m_mouseOffset.x * k.x, 0));
    }
}

void CMainMenu::UpdateGreeting() {
    CPlayerProfile* profile = GetCurrentProfile();
    // Without a profile the greeting keeps the text it had.
    if (!profile) return;
    auto* hello = FindChild<CTextLabelBM<unsigned short>>("hello");
    if (!hello) return;
    hello->SetText(CTranslation::Get().GetString("MainMenu_hello") + u" " +
                   GetProfileDisplayName(profile->GetName()));
}

void CMainMenu::UpdateDifficultyCaption() {
    auto* caption = FindChild<CButton>("btnDif");
    CTextLabel<unsigned short>* label = caption ? caption->GetTextLabel() : nullptr;
    if (!label) return;
    std::u16string text = CTranslation::Get().GetString("MainMenu_difficult");
    CPlayerProfile* profile = GetCurrentProfile();
    // 3 means no difficulty chosen yet, and the caption then stands alone. Otherwise 0 adds easy,
    // 2 hard and any other value medium.
    if (profile && profile->GetDifficulty() != 3) {
        const int d = profile->GetDifficulty();
        text += u": " + CTranslation::Get().GetString(d == 0 ? "DifficultMenu_easy"
                                                             : d == 2 ? "DifficultMenu_hard" : "DifficultMenu_medium");
    }
    label->SetText(text);
}

void CMainMenu::OnPlay(CButton* button) {
    if (button) button->SetMouseEnable(false);
    CRootLayer* root = CRootLayer::Get();
    root->m_curObjects->SetPause(true);
    root->m_curWater->SetPause(true);
    // A home object that is absent or of another type makes the cast null, and there are no
    // building sounds to stop.
    if (auto* bot = dynamic_cast<CBotHomeObj*>(CLevel::GetMenuLevel()->GetHomeObject())) {
        bot->StopBuildingSounds(true, false);
    }
    // Keeps the exit question from being clicked open during the fade; on the way to the map,
    // StartPlay's sequence enables the button again.
    if (auto* exit = FindChild<CButton>("btnExit")) exit->SetMouseEnable(false);

    CPlayerProfile* profile = GetCurrentProfile();
    // Only a profile without results whose difficulty is still 3 is asked. StartPlay then runs
    // from the dialog's m_onClose, so the return keeps it from starting twice.
    if (profile && profile->HasNoResults() && profile->GetDifficulty() == 3) {
        auto* choice = new CDifficultMenu();
        choice->m_onClose.AddFunc(this, &CMainMenu::StartPlay);
        root->m_gui->AddChild(choice, 0);
        return;
    }
    StartPlay();
}

void CMainMenu::StartPlay() {
    CRootLayer* root = CRootLayer::Get();
    // Input goes off for the whole scene before the fade begins, so no click lands halfway through
    // the switch.
    root->SetMouseEnable(false);
    const std::string& level = CLevel::GetCommandLineLevel();
    if (level.empty()) {
        // The menu layer loses its input and the map is put in place while the screen is black.
        // The menu is not removed here, which is why its buttons are enabled again at the end.
        CAction steps = CoverFade(0, 1) + InputOn(root->m_menu, false) + ActCallFunc(&OpenGameMap) + CoverFade(1, 0);
        if (m_btnPlay) steps = steps + InputOn(m_btnPlay, true);
        if (auto* exit = FindChild<CButton>("btnExit")) steps = steps + InputOn(exit, true);
        root->m_gui->Run(steps);
        return;
    }
    CPlayerProfile* profile = GetCurrentProfile();
    // Without a profile the level is played at 1, medium.
    CLevel::ApplyDifficulty(profile ? profile->GetDifficulty() : 1);
    SetMouseEnable(false);
    // Emptying m_menu removes this menu as well, so the later steps use only the root, its cover
    // and a free function, never this object.
    root->m_gui->Run(CoverFade(0, 1) + ActCallFunc(static_cast<CLayer*>(root->m_gui), &CLayer::RemoveAllChildren) +
                     ActCallFunc(static_cast<CLayer*>(root->m_menu), &CLayer::RemoveAllChildren) +
                     ActCallFunc(&StartCommandLineLevel, level) +
                     // Nothing else gives the scene its input back on this road.
                     InputOn(root, true) + CoverFade(1, 0));
}

void CMainMenu::OnProfile() {
    auto* list = new CProfileMenu(true);
    list->m_mainMenu = this;
    CRootLayer::Get()->m_gui->AddChild(list, 0);
}

void CMainMenu::OnMode() { CRootLayer::Get()->m_gui->AddChild(new CDifficultMenu(), 0); }

void CMainMenu::OnScore() { CRootLayer::Get()->m_gui->AddChild(new CRecordsMenu(), 0); }

void CMainMenu::OnOptions() {
    CRootLayer::Get()->m_gui->AddChild((new COptionsMenu())->SetOpener(this), 0);
}

void CMainMenu::OnExit() { new CExitQuestion(); }

// Runs as a step of StartPlay's sequence behind the black cover, where the returned map is not
// used.
CGuiLayer* OpenGameMap() {
    CGuiLayer* map = CGameMap::Get();
    CRootLayer::Get()->m_gui->AddChild(map, 0);
    return map;
}
