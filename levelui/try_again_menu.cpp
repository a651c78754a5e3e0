/*
 * Stops the level's world, shows the defeat scroll with its two buttons and hands the choice to
 * the functions in LevelLinks. The constructor pauses the world's layers and records them by
 * pointer and id, together with the HUD and the tooltip layer; the destructor brings back those
 * still alive. Either button switches off the dialog's mouse input, calls its link if one is set
 * and destroys the dialog after a wait, so the layers stay stopped until then.
 */
#include "levelui/try_again_menu.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/level_dialog.h"
#include "levelui/level_links.h"

namespace {

const sColor4c kTextColour(145, 105, 44, 255);
// The length of the screen cover's fade that the level's transition runs.
constexpr float kTransitionWait = 0.6f;

}  // namespace

CTryAgainMenu::CTryAgainMenu() {
    CRootLayer* root = CRootLayer::Get();
    IChildable* const world[] = {root->m_curGround, root->m_curObjects, root->m_curTop, root->m_curOverlay};
    for (IChildable* layer : world)
        if (layer) layer->SetPause(true);
    // The destructor resumes these and the HUD, found by id: the scene may
    // be going down around the dialog.
    IChildable* const resumed[] = {root->m_curGround, root->m_curObjects, root->m_curTop, root->m_curOverlay,
                                   root->m_curHud, root->m_tooltips};
    // The HUD is listed though it is not paused here, because OnReplay pauses it. The tooltip
    // layer has to stay the last entry, since the destructor shows the last one and unpauses the
    // others.
    for (IChildable* layer : resumed)
        if (layer) m_resumed.push_back({layer, layer->GetId()});
    if (LevelLinks().stopBonusBar) LevelLinks().stopBonusBar();
    root->m_gui->AddChild(this, 0);
    SetModal(true);
    root->m_tooltips->SetVisible(false);
    SetLevelInPlay(false);

    auto* scroll = new CDrawObjectChild(kScroll);
    AddChild(scroll, 0);
    const vec2 size = scroll->GetSize();
    Move(level_dialog::CentredOnScreen(size));

    CIniValue ini(kIniFile, "position");
    auto* text = new CTextLabelBM<unsigned short>(kFont, u"", 0);
    text->SetPos(ini.GetPoint("text", vec2()));
    text->SetColor(kTextColour);
    // Half the scroll's width less 50: a scroll 600 wide wraps at 250.
    text->SetWrapWidth(int(size.x / 2 - 50));
    text->SetText(CTranslation::Get().GetString("end_lose"));
    AddChild(text, 0);

    struct SButton {
        const char* textId;
        const char* place;
        void (CTryAgainMenu::*handler)();
    };
    for (const SButton& b : {SButton{"InGame_Replay", "replay", &CTryAgainMenu::OnReplay},
                             SButton{"InGame_ExitInMenu", "exit", &CTryAgainMenu::OnExit}}) {
        CSizableButtonText* button = level_dialog::MakeTextButton(b.textId, 0.2f);
        level_dialog::GiveClickSounds(button);
        button->Move(ini.GetPoint(b.place, vec2()));
        button->m_onClick.AddFunc(this, b.handler);
        AddChild(button, 0);
    }

    level_dialog::Appear(this);
    level_dialog::PlayAppearSound(this);
}

CTryAgainMenu::~CTryAgainMenu() {
    // The tooltip layer comes last and is shown again; the others resume.
    for (size_t i = 0; i < m_resumed.size(); ++i) {
        if (!IChildable::IsAlive(m_resumed[i].id)) continue;
        if (i + 1 < m_resumed.size()) m_resumed[i].layer->SetPause(false);
        else m_resumed[i].layer->SetVisible(true);
    }
}

void CTryAgainMenu::OnReplay() {
    CRootLayer* root = CRootLayer::Get();
    if (root->m_curHud) root->m_curHud->SetPause(true);
    // Keeps a second click from starting another restart while the transition runs.
    SetMouseEnable(false);
    if (LevelLinks().restart) LevelLinks().restart();
    // Destroying the dialog runs its destructor, which also unpauses the HUD stopped above, so
    // nothing moves again before the wait is over.
    root->m_gui->Run(ActWait(kTransitionWait) + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}

void CTryAgainMenu::OnExit() {
    CRootLayer* root = CRootLayer::Get();
    SetMouseEnable(false);
    root->m_menu->SetMouseEnable(true);
    if (LevelLinks().exitToMainMenu) LevelLinks().exitToMainMenu(true);
    root->m_gui->Run(ActWait(kTransitionWait) + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}
