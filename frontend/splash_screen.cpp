/*
 * Shows the start pictures one after another and then hands over to the menu level. A timeout in
 * Update() or a press through Skip() leads to Advance(), which swaps pictures while the root's
 * screen cover is opaque. After the last picture StartMenuLevelLoad() chains the load and the
 * fades, and a final NextPicture() creates the main menu and removes this screen.
 */
#include "frontend/splash_screen.h"

#include "engine/core/file.h"
#include "engine/graphics/renderer.h"
#include "framework/act_call_func.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "frontend/loading_screen.h"
#include "frontend/main_menu.h"
#include "gameobjects/level.h"
#include "gameobjects/load_bar.h"
#include "gameobjects/root_layer.h"

namespace {

bool Exists(const std::string& path) {
    gFileName name(path.c_str());
    return fileExists(&name) != 0;
}

// Works on the cover above the screen, not on a picture: 0 to 1 goes to black, 1 to 0 reveals.
CAction Fade(float from, float to, float time) {
    return ActOpacity(CRootLayer::Get()->m_screenCover, from, to, time, 0, 0);
}

}  // namespace

CSplashScreen::CSplashScreen() {
    CRootLayer* root = CRootLayer::Get();
    root->m_gui->AddChild(this, 0);

    CIniValue settings(kSettings, "Splash");
    // With 0, the default, Update() never advances and only a press does.
    m_timeToWait = settings.GetFloat("timeToWait", 0.0f);
    m_fadeTime = settings.GetFloat("faidActionTime", 0.5f);

    int width = 0, height = 0, bits = 0, fullScreen = 0;
    grGetMode(&width, &height, &bits, &fullScreen);
    const vec2 screen(static_cast<float>(width), static_cast<float>(height));

    // Unnamed or missing pictures leave no gap: with splash0 and splash2 alone, the indices are 0
    // and 1.
    for (const char* key : {"splash0", "splash1", "splash2"}) {
        const std::string name = settings.GetString(key, "");
        if (name.empty() || !Exists(kFolder + name)) continue;
        m_pictures.push_back(new CDrawObjectChild(kFolder + name));
    }
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        CDrawObjectChild* picture = m_pictures[i];
        if (i > 0) picture->SetOpacity(0);
        picture->SetPos(screen / 2 - picture->GetSize() / 2);
        AddChild(picture, 0);
    }
    // Nothing to show: straight on to the menu level.
    if (m_pictures.empty()) StartMenuLevelLoad();
}

void CSplashScreen::Update(float dt) {
    if (m_timeToWait <= 0) return;
    m_elapsed += dt;
    if (m_elapsed >= m_timeToWait) {
        m_elapsed = 0;
        Advance();
    }
}

void CSplashScreen::Skip() {
    // A cover that is not fully clear means a fade is under way, so the press is ignored.
    if (!m_skippable || CRootLayer::Get()->m_screenCover->GetOpacity() != 0) return;
    Advance();
    // Stays off until the action started by Advance() sets it again after its last fade.
    m_skippable = false;
}

void CSplashScreen::HandleMouseDown(int, vec2, SEventHandled*) { Skip(); }

void CSplashScreen::HandleKeyDown(int, SEventHandled*) { Skip(); }

void CSplashScreen::Draw() {
    if (m_index >= 0 && m_index < GetPictureCount()) m_pictures[m_index]->Render();
}

// With three pictures, indices 0 and 1 fade to the next and index 2 starts the load. With none,
// neither branch applies; the constructor has already started it.
void CSplashScreen::Advance() {
    m_elapsed = 0;
    const float t = m_fadeTime;
    if (m_index + 1 < GetPictureCount()) {
        Run(Fade(0, 1, t) + ActCallFunc(this, &CSplashScreen::NextPicture) + Fade(1, 0, t) +
            ActCallFunc(this, &CSplashScreen::SetSkippable, true));
        return;
    }
    if (m_index + 1 == GetPictureCount()) StartMenuLevelLoad();
}

void CSplashScreen::StartMenuLevelLoad() {
    const float t = m_fadeTime;
    m_skippable = false;
    // Stops the timer in Update(), which could otherwise start the load a second time.
    m_timeToWait = 0;

    CRootLayer* root = CRootLayer::Get();
    root->SelectLevelLayers(1);
    CLevel::ActivateMenuLevel();

    CLoadingScreen* loading = CLoadingScreen::Get();
    CAction load = CLevel::GetCurrent()->LoadWithProgress(kMenuLevel);
    if (!loading) {
        // A scene without the loading screen: load behind the last picture.
        root->m_gui->Run(load + ActCallFunc(this, &CSplashScreen::NextPicture));
        return;
    }
    loading->SetPlayMenuMusic(true);
    auto* bar = dynamic_cast<CLoadBar*>(loading->FindChild("progress"));
    if (bar) bar->SetModal(true);
    // Kept invisible until the cover is black; the action at the end then shows it.
    loading->SetOpacity(0);

    load = load + ActCallFunc(loading, &CLoadingScreen::Close) + Fade(0, 1, t) +
           ActCallFunc(static_cast<IColorable*>(loading), &IColorable::SetOpacity, 0.0f);
    if (bar) load = load + ActCallFunc(static_cast<CLayer*>(bar), &CLayer::SetModal, false);
    // Nothing after NextPicture may use this screen, which is removed there; the last fade needs
    // only the cover.
    load = load + ActCallFunc(this, &CSplashScreen::NextPicture) + Fade(1, 0, t);
    loading->SetLoadAction(load, false);

    root->m_curHud->SetMouseEnable(false);
    root->m_sideCover->SetVisible(false);

    // Runs on the dialog layer because this screen goes away before the sequence is over.
    root->m_gui->Run(Fade(0, 1, t) + ActCallFunc(static_cast<IColorable*>(loading), &IColorable::SetOpacity, 1.0f) +
                     ActCallFunc(loading, &CLoadingScreen::Open) + Fade(1, 0, t));
}

// From index 2 of three, hides the last picture, finds no index 3 and opens the menu. With no
// pictures the index ends at -1, which Draw() rejects.
void CSplashScreen::NextPicture() {
    const int n = GetPictureCount();
    if (m_index < n) m_pictures[m_index]->SetOpacity(0);
    m_index += 1;
    if (m_index < n) {
        m_pictures[m_index]->SetOpacity(1);
        return;
    }
    m_skippable = false;
    new CMainMenu();
    m_index = n - 1;
    CRootLayer::Get()->m_gui->RemoveChild(this, true);
}
