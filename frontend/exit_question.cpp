/*
 * Asks whether to quit over the main menu, then either resumes the menu or plays a timed farewell
 * that ends in the quit callback. The constructor stops the menu level and takes the menu's input
 * only once its four widgets are found, and OnNo gives both back before closing. OnOk gives
 * nothing back, because its sequence ends in s_quit.
 */
#include "frontend/exit_question.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/text_label.h"
#include "framework/utils.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/level_links.h"

#include <string>

void (*CExitQuestion::s_quit)() = nullptr;

namespace {

constexpr float kFadeTime = 0.6f;
constexpr float kFarewellTime = 2.0f;
constexpr float kBlackTime = 0.2f;

// s_quit is read when the farewell sequence ends, not when it is queued; a null callback at that
// moment is skipped.
void Quit() {
    if (CExitQuestion::s_quit) CExitQuestion::s_quit();
}

void MenuLevelRuns(CRootLayer* root, bool on) {
    if (root->m_curObjects) root->m_curObjects->SetPause(!on);
    if (root->m_curGround) root->m_curGround->SetPause(!on);
    if (LevelLinks().menuLevelBuildingSounds) LevelLinks().menuLevelBuildingSounds(!on, true);
}

}  // namespace

CExitQuestion::CExitQuestion() : CFrontDialog(kLayout) {
    CRootLayer* root = CRootLayer::Get();
    auto* bg = FindChild<CDrawObject>("bg");
    auto* text = FindChild<CTextLabel<unsigned short>>("text");
    auto* ok = FindChild<CButton>("btnOk");
    auto* no = FindChild<CButton>("btnNo");
    root->m_gui->AddChild(this, 0);
    if (!bg || !text || !ok || !no) {
        std::string missing;
        for (auto [name, found] : {std::pair<const char*, bool>{"bg", bg != nullptr}, {"text", text != nullptr},
                                   {"btnOk", ok != nullptr}, {"btnNo", no != nullptr}})
            if (!found) missing += std::string(missing.empty() ? "" : ", ") + name;
        sysMessageBox((std::string(kLayout) + " lacks " + missing).c_str(), "Error", 0);
        // Nothing has been paused yet and m_opened is still false, so OnOk and OnNo do nothing
        // while this dialog goes away.
        SetMouseEnable(false);
        Destroy();
        return;
    }
    m_opened = true;
    MenuLevelRuns(root, false);
    root->m_menu->SetMouseEnable(false);
    CenterOn("bg");
    ok->m_onClick.AddFunc(this, &CExitQuestion::OnOk);
    no->m_onClick.AddFunc(this, &CExitQuestion::OnNo);
    GiveClickSounds(ok);
    GiveClickSounds(no);
    text->SetWrapWidth(int(bg->GetSize().x / 2 - 100));
    PlayAppearSound();
}

CExitQuestion::~CExitQuestion() = default;

void CExitQuestion::OnNo() {
    if (!m_opened || m_quitting || IsClosing()) return;
    CRootLayer* root = CRootLayer::Get();
    MenuLevelRuns(root, true);
    root->m_menu->SetMouseEnable(true);
    Close();
}

void CExitQuestion::OnOk() {
    if (!m_opened || m_quitting || IsClosing()) return;
    m_quitting = true;
    SetMouseEnable(false);
    CRootLayer* root = CRootLayer::Get();
    auto* farewell = new CDrawObjectChild(kFarewell);
    farewell->SetOpacity(0);
    // Centred across the screen, at its top; the root itself stands at
    // a = width / 2 - 614 of the screen.
    const vec2 screen = GetScreenSize();
    const float a = root->GetPos().x;
    // With a screen 1280 wide the root stands at 26; a picture 1000 wide gets x = -26 + 140 = 114,
    // which is 140 on the screen.
    farewell->SetPos(vec2(-a + (screen.x - farewell->GetSize().x) / 2, 0));
    // Index 0 is the front, so one more than the cover's index lies directly behind it, and the
    // cover's fade darkens the picture too.
    root->AddChild(farewell, root->GetChildIndex(root->m_screenCover) + 1);
    // The steps take 0.6 + 2.0 + 0.6 + 0.2 seconds, so Quit runs about 3.4 seconds after the
    // answer.
    root->m_gui->Run(ActOpacityTo(farewell, 1, kFadeTime, 0, 0) + ActWait(kFarewellTime) +
                     ActOpacityTo(root->m_screenCover, 1, kFadeTime, 0, 0) + ActWait(kBlackTime) +
                     ActCallFunc(&Quit));
}
