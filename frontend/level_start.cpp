/*
 * Carries the player from the campaign map into a running level through chained actions. OnPlay
 * builds the load action and passes it through ComixStarter to the loading screen, which runs it
 * once open; its last step calls Presser::OnLoaded, and only then does a press count. The fades
 * run on the root's m_gui layer, because the map, the starter and the panel are all removed on the
 * way. Requests to the level model go through FrontLevel().
 */
#include "frontend/level_start.h"

#include <cstdlib>

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "frontend/comics.h"
#include "frontend/game_map.h"
#include "frontend/loading_screen.h"
#include "frontend/player_profile.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"

namespace {

IFrontLevel g_defaultLevel;
// Points at the default until a model registers, so FrontLevel() can return a reference without a
// null check.
IFrontLevel* g_level = &g_defaultLevel;

constexpr float kCoverFade = 0.5f;
// The front end's full-screen fade, which the level-1 comic waits for.
constexpr float kScreenFadeTime = 0.6f;
constexpr const char* kCaptionFont = "data/fonts/hugewhite.fnt";
constexpr const char* kHintFont = "data/fonts/bigwhite.fnt";
constexpr const char* kFirstComic = "data/menu/comics/level1";
constexpr int kHintWrap = 570;

std::u16string Text(const char* key) { return CTranslation::Get().GetString(key); }

// Widens char by char, which is right only for ASCII, such as the digits of a level number.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A label with its black shadow one pixel down and right; the label lies
// over the shadow.
CTextLabelBMTrasform<unsigned short>* AddShadowed(CLayer* to, const char* font, const std::u16string& text,
                                                   vec2 pos, int wrap) {
    auto* shadow = new CTextLabelBMTrasform<unsigned short>(font, text, 0);
    shadow->SetColor(0, 0, 0, 255);
    auto* label = new CTextLabelBMTrasform<unsigned short>(font, text, 0);
    if (wrap) {
        label->SetWrapWidth(wrap);
        label->SetText(text);
        // The shadow wraps at the width the label reports, so that both break their lines at the
        // same places.
        shadow->SetWrapWidth(label->GetWrapWidth());
        shadow->SetText(text);
    }
    shadow->Move(pos + vec2(1, 1));
    label->Move(pos);
    to->AddChild(shadow, 0);
    to->AddChild(label, 0);
    return label;
}

// A free function, so the model is looked up when the action runs, not when the sequence is built.
void OpenStartGoals() { FrontLevel().ShowStartGoals(); }

CLoadingScreen* Screen() { return CLoadingScreen::Get(); }

}  // namespace

void IFrontLevel::ActivateGameLevel() { CRootLayer::Get()->ShowGameLevel(); }

void IFrontLevel::ActivateMenuLevel() { CRootLayer::Get()->ShowMenuLevel(); }

IFrontLevel& FrontLevel() { return *g_level; }

void SetFrontLevel(IFrontLevel* level) { g_level = level ? level : &g_defaultLevel; }

// --- CGameMap::OnPlay ----------------------------------------------------

void CGameMap::OnPlay() {
    SDot* dot = GetCurrentDot();
    CLoadingScreen* screen = Screen();
    // A layout without dots, or a root without its loading screen: nothing
    // to start.
    if (!dot || !screen) return;
    CRootLayer* root = CRootLayer::Get();
    // Both buttons go dead at once, so a second click cannot start the level again during the
    // fade.
    for (const char* name : {"btnPlay", "btnBack"})
        if (auto* button = FindChild<CButton>(name)) button->SetMouseEnable(false);

    // Addressed by index, so the pause does not depend on which set is current; ActivateGameLevel
    // changes that.
    root->m_objects[1]->SetPause(true);
    root->m_ground[1]->SetPause(true);
    FrontLevel().ActivateGameLevel();

    // The Presser's own level caption and hint take the place of the screen's caption.
    if (IChildable* caption = screen->FindChild("loadstr")) caption->SetVisible(false);
    root->m_sideCover->SetOpacity(0);

    const int level = dot->GetLevelNumber();
    const std::string name = "level" + std::to_string(level);
    auto* presser = new Presser(level);
    presser->SetMouseEnable(false);
    screen->AddChild(presser, 0);
    // Stays hidden until ComixStarter::Run sets the opacity to 1 behind the black cover.
    screen->SetOpacity(0);

    CPlayerProfile* profile = GetCurrentProfile();
    // Without a profile the difficulty is 3, the value the main menu treats as not chosen yet.
    FrontLevel().ApplyDifficulty(profile ? profile->GetDifficulty() : 3);
    SetMouseEnable(false);

    // Only builds the sequence; it runs in the loading screen's RunLoad. The Presser turns modal,
    // the level loads, and OnLoaded then lets the player go on.
    CAction load = ActCallFunc(static_cast<CLayer*>(presser), &CLayer::SetModal, true) +
                   FrontLevel().MakeLoadAction(name) + ActCallFunc(presser, &Presser::OnLoaded);

    root->m_curHud->SetPause(true);
    root->m_tooltips->SetPause(false);

    auto* starter = new ComixStarter();
    screen->AddChild(starter, 0);
    // Start may call Run at once, and Run ends in Destroy, so the starter is not touched after
    // this line.
    starter->Start(load, name, this);
}

// --- ComixStarter --------------------------------------------------------

ComixStarter::~ComixStarter() = default;

void ComixStarter::Start(CAction loadAction, const std::string& levelName, CGameMap* map) {
    m_loadAction = loadAction;
    CPlayerProfile* profile = GetCurrentProfile();
    // Only an unseen "level1" with a profile waits for the comic; otherwise Run follows directly.
    if (levelName != "level1" || !profile || profile->IsComicsSeen(levelName)) {
        Run();
        return;
    }
    m_comics = new CComics(kFirstComic, true, 1);
    m_comics->m_onFinished.AddFunc(this, &ComixStarter::Run);
    // Seen at once: an abandoned start does not show it again.
    profile->MarkComicsSeen(levelName);
    // Waits out the 0.6 s fade before pausing the map, so that it does not freeze while still in
    // view.
    CRootLayer::Get()->m_gui->Run(ActWait(kScreenFadeTime) +
                                  ActCallFunc(static_cast<IChildable*>(map), &IChildable::SetPause, true));
}

void ComixStarter::Run() {
    // One pass only: a second would hand over the action and open the screen again.
    if (m_ran) return;
    m_ran = true;
    CRootLayer* root = CRootLayer::Get();
    CLoadingScreen* screen = Screen();
    screen->SetOpacity(0);
    // Handed over before the fade, because Open leads to RunLoad, which does nothing without an
    // action.
    screen->SetLoadAction(m_loadAction, true);

    // After a comic the screen is black already.
    CAction toBlack = m_comics ? ActWait(0) : ActOpacity(root->m_screenCover, 0, 1, kCoverFade, 0, 0);
    // The swap happens behind the black cover: the front-end layers are emptied, the screen is
    // shown and opened, and only then does the cover lift.
    root->m_gui->Run(toBlack + ActCallFunc(root->m_gui, &CLayer::RemoveAllChildren) +
                     ActCallFunc(root->m_menu, &CLayer::RemoveAllChildren) +
                     ActCallFunc(static_cast<IColorable*>(screen), &IColorable::SetOpacity, 1.0f) +
                     ActCallFunc(screen, &CLoadingScreen::Open) +
                     ActOpacity(root->m_screenCover, 1, 0, kCoverFade, 0, 0));
    // The sequence refers only to the root's layers and the screen, so the starter can go now.
    Destroy();
}

// --- Presser -------------------------------------------------------------

const char* Presser::DifficultyWord(int difficulty) {
    if (difficulty == 0) return "easy";
    if (difficulty == 1) return "medium";
    // Any other value reads as hard, including the 3 used when there is no profile.
    return "hard";
}

// Counting stops at the first gap: with texts under 1, 2 and 4 the result is 2, and text 4 is
// never rolled.
int Presser::CountTexts(CIniValue* table, const std::string& prefix) {
    if (!table) return 0;
    int n = 0;
    while (!table->GetWString(prefix + std::to_string(n + 1), u"").empty()) ++n;
    return n;
}

// With 5 general hints and the word "hard", roll 3 gives load_hint3 and roll 7 gives
// load_hint_hard2.
std::string Presser::HintKey(int n, int general, const std::string& difficultyWord) {
    if (n > general) return "load_hint_" + difficultyWord + std::to_string(n - general);
    return "load_hint" + std::to_string(n);
}

Presser::Presser(int level) {
    SetName("start panel");
    AddShadowed(this, kCaptionFont, Text("level_first_top") + u" " + Ascii(std::to_string(level)),
                vec2(kCentreX, 563), 0);

    CTranslation& tr = CTranslation::Get();
    CPlayerProfile* profile = GetCurrentProfile();
    const std::string word = DifficultyWord(profile ? profile->GetDifficulty() : 3);
    const int general = CountTexts(tr.GetIni(), "load_hint");
    const int own = CountTexts(tr.GetIni(), "load_hint_" + word);
    // Also guards the remainder below against a zero divisor. The panel then shows its caption
    // alone and the hint key stays empty.
    if (general + own < 1) return;
    // The + 1 makes the roll 1-based, as HintKey expects: 5 general and 3 own hints give 1 to 8.
    const int n = std::rand() % (general + own) + 1;
    m_hintKey = HintKey(n, general, word);
    // 171 and 187 are the angle quotation marks of Russian text; other languages get straight
    // quotes.
    const bool russian = tr.GetLanguage() == "ru";
    m_hintText = std::u16string(1, russian ? char16_t(171) : u'"') + tr.GetString(m_hintKey) +
                 std::u16string(1, russian ? char16_t(187) : u'"');
    AddShadowed(this, kHintFont, m_hintText, vec2(kCentreX, 638), kHintWrap);
}

void Presser::OnLoaded() {
    SetMouseEnable(true);
    auto* press = new CTextLabelBM<unsigned short>(kCaptionFont, Text("PressToContinue"), 0);
    press->SetPos(vec2(kCentreX, 740));
    AddChild(press, 0);
    press->SetOpacity(0);
    Run(ActOpacityTo(press, 1, 1, 0, 0) +
        (ActOpacityTo(press, 0.3f, 1, 0, 0) + ActOpacityTo(press, 1, 1, 0, 0)).RepeatForever());
    m_ready = true;
    CRootLayer::Get()->m_sideCover->SetOpacity(1);
}

void Presser::HandleKeyDown(int, SEventHandled* handled) { HandleMouseDown(0, vec2(), handled); }

void Presser::HandleMouseDown(int, vec2, SEventHandled* handled) {
    // Early and repeated presses are left unhandled, and the closing sequence starts only once.
    if (m_pressed || !m_ready) return;
    m_pressed = true;
    CRootLayer* root = CRootLayer::Get();
    CLoadingScreen* screen = Screen();
    // The screen closes while the cover darkens; hiding it, opening the goals and destroying this
    // panel then happen behind black. Running on m_gui lets the sequence go on after the panel is
    // gone.
    root->m_gui->Run((ActOpacity(root->m_screenCover, 0, 1, kCoverFade, 0, 0) |
                      ActCallFunc(screen, &CLoadingScreen::Close)) +
                     ActCallFunc(static_cast<IColorable*>(screen), &IColorable::SetOpacity, 0.0f) +
                     ActCallFunc(&OpenStartGoals) + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy) +
                     ActOpacity(root->m_screenCover, 1, 0, kCoverFade, 0, 0));
    *handled = true;
    // From here the calls take effect at the press itself, while the sequence above has only been
    // started.
    FrontLevel().PlayPendingLevelSounds();
    root->m_curObjects->SetActive(true);
    root->m_curGround->SetActive(true);
    root->m_curTop->SetActive(true);
    CMenuMusicLayer::Get()->Stop();
}
