/*
 * Animates the loading screen and times the load within it. Open places the parts and starts the
 * slides; the end of the logo's slide calls RunLoad, and the end of the load action calls
 * FinishLoad. The bar and caption fade on separate countdowns, which Open and Close set and Update
 * runs down. SetLoadAction has to come before the logo's slide ends, or nothing is loaded.
 */
#include "frontend/loading_screen.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/checked_cast.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "frontend/logo_shine.h"
#include "gameobjects/load_bar.h"
#include "gameobjects/loading_screen_hooks.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/root_layer.h"

namespace {

constexpr int kEaseOut = 2;
constexpr float kLogoDrop = 100;
constexpr float kLogoRise = 150;
constexpr float kPanelSlideIn = 150;
constexpr float kPanelSlideOut = 200;
constexpr float kFadeTime = 1.0f;
constexpr float kBarY = 720;
constexpr float kCaptionY = 610;
constexpr float kLogoAboveCentre = 50;
// Sweeps after a level load: in practice until Close stops them.
constexpr int kShineAfterLoad = 999;

CLayer* MakeScreen() { return new CLoadingScreen(CLogoShine::Get()); }

}  // namespace

// Stores only the maker; the shared sweep is created when the root layer calls it, and the
// renderer must be open by then.
void RegisterLoadingScreen() { SetLoadingScreenMaker(&MakeScreen); }

// Draw order follows the order of adding: the background first, then the panels, logo, bar and
// caption over it.
CLoadingScreen::CLoadingScreen(CLogoShine* shine) : m_logoShine(shine) {
    SetName("loading screen");
    m_background = new CDrawObjectTransform(kBackgroundFile);
    AddChild(m_background, 0);
    m_leftPanel = new CDrawObjectTransform(kLeftFile);
    AddChild(m_leftPanel, 0);
    m_rightPanel = new CDrawObjectTransform(kRightFile);
    AddChild(m_rightPanel, 0);
    m_logo = new CDrawObjectTransform(g_logoPath);
    AddChild(m_logo, 0);
    m_progressBar = new CLoadBar(kProgressFile);
    m_progressBar->SetName("progress");
    AddChild(m_progressBar, 0);
    m_caption =
        new CTextLabelBMTrasform<unsigned short>(kCaptionFont, CTranslation::Get().GetString("Load_String"), 0);
    m_caption->SetName("loadstr");
    AddChild(m_caption, 0);
}

CLoadingScreen* CLoadingScreen::Get() { return CheckedCast<CLoadingScreen>(CRootLayer::Get()->m_loadingScreen); }

void CLoadingScreen::SetLoadAction(CAction action, bool shineAfterLoad) {
    m_loadAction = action;
    m_shineAfterLoad = shineAfterLoad;
}

void CLoadingScreen::Open() {
    const vec2 back = m_background->GetSize();
    m_leftPanel->Move(0, 0);
    // Flush with the background's right edge: a width of 1366 and a panel of 300 give x 1066.
    m_rightPanel->Move(back.x - m_rightPanel->GetSize().x, 0);

    const vec2 logoSize = m_logo->GetSize();
    // Centred, then lifted by 50: a 400 x 200 logo on a 1366 x 768 background lands at (483, 234).
    const vec2 logoPos((back.x - logoSize.x) / 2, (back.y - logoSize.y) / 2 - kLogoAboveCentre);
    // The sweep is drawn in screen coordinates and not as a child, so it needs the converted
    // position. It gets the logo's resting place, not the start of its slide.
    if (m_logoShine) m_logoShine->SetPos(LocalToWorld(logoPos));
    m_logo->Move(logoPos);

    m_progressBar->Move(back.x / 2, kBarY);
    m_caption->Move(back.x / 2, kCaptionY);
    m_caption->SetOpacity(0);
    m_progressBar->SetOpacity(0);
    m_logo->SetOpacity(0);

    // Lifted by 100 and slid down by the same 100, so the logo comes to rest at logoPos.
    m_logo->ITransformable::MoveBy(0, -kLogoDrop);
    // RunLoad waits for the longer of the two, the 1.5 s slide; the fade takes 1.125 s.
    Run((ActMoveBy(m_logo, vec2(0, kLogoDrop), kSlideTime, 0, kEaseOut) |
         ActOpacity(m_logo, 0, 1, kSlideTime * 0.75f, 0, kEaseOut)) +
        ActCallFunc(this, &CLoadingScreen::RunLoad));

    m_leftPanel->ITransformable::MoveBy(-kPanelSlideIn, 0);
    Run(ActMoveBy(m_leftPanel, vec2(kPanelSlideIn, 0), kSlideTime, 0, kEaseOut));
    m_rightPanel->ITransformable::MoveBy(kPanelSlideIn, 0);
    Run(ActMoveBy(m_rightPanel, vec2(-kPanelSlideIn, 0), kSlideTime, 0, kEaseOut));

    m_showDelay = kShowDelay;
    if (m_logoShine) m_logoShine->Stop();
}

void CLoadingScreen::RunLoad() {
    // Without an action FinishLoad is not reached either, so no sweep starts.
    if (!HasLoadAction()) return;
    m_loading = true;
    // The running sequence owns the action from here; it is never run twice.
    Run(m_loadAction + ActCallFunc(this, &CLoadingScreen::FinishLoad));
    m_loadAction = CAction();
}

void CLoadingScreen::FinishLoad() {
    m_loading = false;
    if (m_shineAfterLoad) StartShine(kShineAfterLoad);
}

void CLoadingScreen::StartShine(int count) {
    if (m_logoShine) m_logoShine->Start(count);
}

void CLoadingScreen::Close() {
    if (m_logoShine) m_logoShine->Stop();
    Run(ActOpacity(m_logo, 1, 0, kSlideTime, 0, kEaseOut) |
        ActMoveBy(m_logo, vec2(0, -kLogoRise), kSlideTime, 0, kEaseOut));
    m_leftPanel->ITransformable::MoveBy(-kPanelSlideOut, 0);
    Run(ActMoveBy(m_leftPanel, vec2(-kPanelSlideOut, 0), kSlideTime, 0, kEaseOut));
    m_rightPanel->ITransformable::MoveBy(kPanelSlideOut, 0);
    Run(ActMoveBy(m_rightPanel, vec2(kPanelSlideOut, 0), kSlideTime, 0, kEaseOut));
    // Must not be 0, which means no countdown; the fade-out starts in Update once 0.01 s has
    // passed.
    m_hideDelay = 0.01f;
}

void CLoadingScreen::Update(float dt) {
    // Exactly 0 means idle, so a finished countdown is set back to 0. Left at -0.01, it would
    // start the fade again on the next update.
    if (m_showDelay != 0) {
        m_showDelay -= dt;
        if (m_showDelay <= 0) {
            m_showDelay = 0;
            Run(ActOpacity(m_progressBar, 0, 1, kFadeTime, 0, kEaseOut) |
                ActOpacity(m_caption, 0, 1, kFadeTime, 0, kEaseOut));
            // The request is used up here, so the music is started once for each
            // SetPlayMenuMusic(true).
            if (m_playMenuMusic) {
                CMenuMusicLayer::Get()->Play();
                m_playMenuMusic = false;
            }
        }
    }
    if (m_hideDelay != 0) {
        m_hideDelay -= dt;
        if (m_hideDelay <= 0) {
            m_hideDelay = 0;
            Run(ActOpacity(m_progressBar, 1, 0, kFadeTime, 0, kEaseOut) |
                ActOpacity(m_caption, 1, 0, kFadeTime, 0, kEaseOut));
        }
    }
    if (m_logoShine) m_logoShine->Update(dt);
}

void CLoadingScreen::Draw() {
    // The sweep adds its light without regard to this layer's opacity, so it is left out while the
    // screen is hidden.
    if (m_logoShine && GetOpacity() == 1) m_logoShine->Draw();
}
