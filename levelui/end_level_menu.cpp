/*
 * Scores a won level, shows the result on a modal scroll and then leads the player out of the
 * level. The constructor takes one snapshot of the level's state, scores it, builds each picture
 * and label in its resting place but invisible, and chains their entrance into a single action.
 * BuildAmbers and BuildLines return their parts of that chain, so the score must exist before
 * either is called. The result goes to the registered front end while the entrance is still
 * beginning. After that one of two exits runs, guarded by a shared flag: continue, by way of a
 * possible comic to the map or main menu, or replay.
 */
#include "levelui/end_level_menu.h"

#include <cmath>

#include "engine/core/str.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "framework/log.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/spline.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/end_level_front.h"
#include "levelui/flow_numbers.h"
#include "levelui/scroll_sources.h"

namespace {

const sColor4c kLineColour(145, 105, 44, 255);
const sColor4c kTotalColour(141, 42, 23, 255);
const sColor4c kHiddenColour(166, 80, 47, 255);
// Used for three things that must agree: how far the scroll drops in, how far it rises on replay,
// and how much taller the dimming rectangle is made.
constexpr float kSlide = 20;
constexpr float kSlideTime = 0.3f;
constexpr int kAmberScore = 500;
constexpr int kLastLevelCount = 41;
constexpr float kMinButtonHeight = 44;

using WideLabel = CTextLabelBM<unsigned short>;

std::u16string Tr(const std::string& id) { return CTranslation::Get().GetString(id); }

// g_front starts at this default and goes back to it on null, so EndLevelFront() can be
// dereferenced at any time. A registered front end is held by bare pointer and has to stay alive
// until it is replaced.
IEndLevelFront g_silentFront;
IEndLevelFront* g_front = &g_silentFront;

using CActShiftSpline = CActModifierSpline<CPraticleSystem, vec2, &CPraticleSystem::SetShift,
                                           &CPraticleSystem::GetShift, std::vector<vec2>>;

// Free functions, so that an action step can call them without holding an object. OpenMapScreen
// relies on this: it runs after the menu has been told to destroy itself.
void RemoveHudAmber() { ScrollSources().RemoveHiddenAmber(); }
void OpenMapScreen() { EndLevelFront().OpenGameMap(); }

// A zero vector comes back as zero instead of being divided by its length. An amber whose start
// and target coincide then gets no sideways bend.
vec2 Normalized(vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? v / length : vec2();
}

}  // namespace

IEndLevelFront& EndLevelFront() { return *g_front; }
void SetEndLevelFront(IEndLevelFront* front) { g_front = front ? front : &g_silentFront; }

// Works from its argument and the resource table alone, without touching the menu. For example, 2
// ambers plus the hidden one give 3 and 1500 points; 42.25 s left with 3.5 s of gold time give
// 422.5 + 70 = 492.5, cut to 492.
SLevelEndScore ScoreLevelEnd(const SLevelEndInput& in) {
    SLevelEndScore out;
    out.ambers = in.ambers + (in.hiddenAmber ? 1 : 0);
    // Three slots: more cannot be shown or earned.
    if (out.ambers < 0) out.ambers = 0;
    // Clamped before the points are worked out, so 3 ambers plus a hidden one still score 1500,
    // and BuildAmbers can index its three slots by this count.
    if (out.ambers > 3) out.ambers = 3;
    out.amberScore = out.ambers * kAmberScore;
    out.timeScore = int(in.timeLeft * 10 + in.goldTimeLeft * 20);
    // Walks the known resources rather than the player's goods, so a held name the table lacks
    // adds nothing. A resource without info counts as price 0.
    for (int i = 0; i < CResource::GetCount(); ++i) {
        const CResource resource(i);
        const std::string name = resource.GetName();
        const auto held = in.money.find(name);
        if (held == in.money.end()) continue;
        const SResourceInfo* info = resource.GetInfo();
        const int price = name == "Gold" ? 1 : (info ? info->m_sell : 0);
        // The amount is cut to a whole number before it is multiplied: 7.9 units at a price of 3
        // give 21, not 23.
        out.resourceScore += int(held->second) * price;
    }
    out.total = out.amberScore + out.timeScore + out.resourceScore;
    out.hiddenLine = in.hiddenTotal != 0;
    out.hiddenText = std::to_string(in.hiddenFound) + "/" + std::to_string(in.hiddenTotal);
    return out;
}

// The comparison is exact, case included, so "Left" or a missing entry falls back to 0.
int ReadAlign(const std::string& word) {
    if (word == "left") return 1;
    if (word == "right") return 2;
    return 0;
}

CEndLevelMenu::CEndLevelMenu(int ambers) {
    IScrollSources& level = ScrollSources();
    CRootLayer* root = CRootLayer::Get();
    level.StopBuildingSounds();
    root->m_tooltips->RemoveAllChildren();
    root->m_cursor->EnableTrail(true);
    level.SetClockPaused(true);
    root->m_gui->AddChild(this, 0);
    SetModal(true);
    // Losing the window opens no pause menu now.
    ObjectHooks().SetLevelInPlay(false);

    // Everything the score needs is copied here once, so the lines shown, the stored result and
    // the choice of a flying amber all rest on the same values.
    m_input.ambers = ambers;
    m_input.hiddenAmber = level.HasHiddenAmber();
    m_input.timeLeft = level.GetTimeLeft();
    m_input.goldTimeLeft = level.GetGoldTimeLeft();
    m_input.money = level.GetMoney();
    m_input.hiddenFound = level.GetFoundHiddenCount();
    m_input.hiddenTotal = level.GetHiddenObjectCount();
    m_score = ScoreLevelEnd(m_input);

    // Frame: the dimming rectangle from the screen's top-left corner, the
    // scroll centred.
    const vec2 screen = GetScreenSize();
    auto* dim = new CFaidChild(0, 0, 0, 1);
    dim->SetOpacity(0.6f);
    // The scroll starts 20 higher than it rests and carries this rectangle with it. Without the
    // extra height a strip at the bottom of the screen would stay undimmed during the slide.
    dim->SetSize(dim->GetSize() + vec2(0, kSlide));
    AddChild(dim, 0);
    CIniValue ini(kLayoutFile, false);
    auto* scroll = new CDrawObjectChild(kScrollFile);
    AddChild(scroll, 0);
    const vec2 scrollSize = scroll->GetSize();
    Move(screen / 2 - scrollSize / 2);
    // Children are placed relative to the scroll, so the negated position cancels the centring. On
    // a 1000x800 screen a 600x700 scroll stands at (200, 50) and the rectangle at (-200, -50).
    // This has to follow the Move above.
    dim->SetPos(-GetPos());

    auto* header = new CDrawObjectChild(kHeaderFile);
    header->SetPos(vec2(scrollSize.x / 2 - header->GetSize().x / 2, 5));
    AddChild(header, 0);
    auto* heading = new WideLabel("data/Fonts/MenuHeader.fnt", Tr("end_victory"), 0);
    heading->SetName("heading");
    // This section stays selected for the two button points read further down as well.
    ini.SetSection("position");
    heading->SetPos(ini.GetPoint("title", vec2()));
    AddChild(heading, 0);

    // Buttons, shown last.
    auto* continueLabel = new WideLabel("data/Fonts/ButtonFont.fnt", Tr("EndLevel_Continue"), 0);
    auto* replayLabel = new WideLabel("data/Fonts/ButtonFont.fnt", Tr("InGame_Replay"), 0);
    const vec2 continueSize = continueLabel->GetSize();
    const vec2 replaySize = replayLabel->GetSize();
    // Both buttons take the size of the wider label plus 50, so they match in any language: labels
    // 120 and 90 wide give two buttons 170 wide.
    vec2 buttonSize = (continueSize.x > replaySize.x ? continueSize : replaySize) + vec2(50, 0);
    // A label is one line high; the frame needs room round it.
    if (buttonSize.y < kMinButtonHeight) buttonSize.y = kMinButtonHeight;
    m_continueButton = MakeButton(continueLabel, buttonSize, 0.2f, ini.GetPoint("button", vec2()),
                                  &CEndLevelMenu::OnContinue);
    m_continueButton->SetName("continue");
    m_replayButton = MakeButton(replayLabel, buttonSize, 0.1f, ini.GetPoint("buttonReplay", vec2()),
                                &CEndLevelMenu::OnReplay);
    m_replayButton->SetName("replay");
    // The buttons accept the mouse only once both have faded in. The parentheses matter throughout
    // these chains: + (one after another) binds tighter than | (together).
    CAction buttons = (ActOpacityTo(m_continueButton, 1, 0.2f, 0, 0) | ActOpacityTo(m_replayButton, 1, 0.2f, 0, 0)) +
                      (ActCallFunc(static_cast<IChildable*>(m_continueButton), &IChildable::SetMouseEnable, true) |
                       ActCallFunc(static_cast<IChildable*>(m_replayButton), &IChildable::SetMouseEnable, true));

    // Built before the scroll is shifted up for its slide. BuildAmbers converts a screen position
    // into the scroll's coordinates, and after the shift the result would be 20 off from where the
    // scroll comes to rest.
    CAction amberSequence = BuildAmbers(ini);
    CAction lines = BuildLines(ini);

    SetOpacity(0);
    Move(GetPos() - vec2(0, kSlide));
    // The name carries the final amber count, so two ambers play "Level2amber".
    const std::string voice = "Level" + std::to_string(m_score.ambers) + "amber";
    // Order of the entrance: the scroll drops and fades in, the ambers land, the voice speaks, the
    // lines count up, the buttons appear. The handle is kept so that a click can finish the chain
    // and the destructor can stop it.
    m_appearAction = (ActMoveBy(this, vec2(0, kSlide), kSlideTime, 0, 0) | ActOpacity(this, 0, 1, kSlideTime, 0, 0)) +
                     amberSequence + ActCallFunc(this, &CEndLevelMenu::Play, voice) + lines + buttons;
    Run(m_appearAction);

    // Stored now: closing the game during the entrance keeps the result.
    if (!EndLevelFront().StoreLevelResult(level.GetLevelNumber(), m_score.ambers, m_score.total, m_input.timeLeft))
        LogWarning("level result not stored: no current profile");

    if (CSoundPlayer* sound = CreateSound("ScrollAppear", kSoundEffect, true, true)) AddChild(sound, 0);
    if ((m_music = CreateSound("LevelCompleted", kSoundLevelMusic, true, true))) {
        // The id is taken while the player surely exists; GetMusic checks it before handing out
        // the pointer.
        m_musicId = m_music->GetId();
        AddChild(m_music, 0);
    }
}

CEndLevelMenu::~CEndLevelMenu() {
    // The steps point at this menu and its children, so the chain is stopped before they go.
    m_appearAction.Stop();
    // Only a scroll that closed hands the level back; at shutdown the root
    // goes with it.
    if (!IsDeletePending()) return;
    CRootLayer* root = CRootLayer::Get();
    root->m_curObjects->SetPause(false);
    root->m_curTop->SetPause(false);
    root->m_curOverlay->SetPause(false);
    root->m_cursor->EnableTrail(false);
}

// The button is returned invisible and deaf to the mouse. The caller's entrance has to undo both,
// or the button can never be used.
CButton* CEndLevelMenu::MakeButton(WideLabel* label, vec2 size, float switchTime, vec2 pos,
                                   void (CEndLevelMenu::*onClick)(CButton*)) {
    auto* button = new CSizableButtonText(size, "data/Menu/HUD/Button/button_%s.png",
                                          "data/Menu/HUD/Button/pressed_%s.png", "data/Menu/HUD/Button/over_%s.png", "");
    button->SetLabel(label);
    AddChild(button, 0);
    button->SetSwitchTime(switchTime);
    button->Move(pos);
    button->m_onClick.AddFunc(this, onClick);
    button->SetOpacity(0);
    button->SetClickSound(CreateSound("Click", kSoundEffect, false, false));
    button->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", kSoundEffect, false, false));
    button->SetMouseEnable(false);
    return button;
}

// Adds all three empty slots but only as many ambers as were earned, and returns their entrance.
// With no ambers the returned action is empty and the voice follows the slide directly.
CAction CEndLevelMenu::BuildAmbers(CIniValue& ini) {
    ini.SetSection("position");
    // A temporary object, made only to learn the picture's size.
    const vec2 victorySize = CDrawObject(kAmberFile).GetSize();
    vec2 slots[3];
    for (int n = 0; n < 3; ++n) {
        const vec2 point = ini.GetPoint("amber" + std::to_string(n + 1), vec2());
        auto* slot = new CDrawObjectChild(kSlotFile);
        // The layout gives the amber's top-left corner, and the slot is centred on the amber's
        // middle. With a point of (100, 200), a 60x60 amber and an 80x80 slot, the centre is (130,
        // 230) and the slot goes to (90, 190).
        slot->SetPos(point + victorySize / 2 - slot->GetSize() / 2);
        AddChild(slot, 0);
        slots[n] = point + victorySize / 2;
    }
    CAction sequence;
    for (int n = 0; n < m_score.ambers; ++n) {
        auto* amber = new CDrawObjectTransform(kAmberFile);
        amber->SetName("amber");
        // With the anchor in the middle, the amber is positioned by its centre and grows and
        // shrinks about it, matching the centres kept in slots.
        amber->SetAnchor(vec2(0.5f, 0.5f));
        amber->Move(slots[n]);
        AddChild(amber, 0);
        // The hidden amber takes the last filled slot: with one earned amber and the hidden one, n
        // = 0 pops in place and n = 1 flies in from the HUD.
        const bool flies = m_input.hiddenAmber && n == m_score.ambers - 1;
        if (!flies) {
            amber->Scale(2.0f);
            amber->SetOpacity(0);
            sequence = sequence + ((ActScaleTo(amber, 1.0f, 0.2f, 0) | ActOpacityTo(amber, 1, 0.2f, 0, 0)) +
                                   ActCallFunc(this, &CEndLevelMenu::ShowSalute, slots[n]) +
                                   ActScaleTo(amber, 1.1f, 0.1f, 0) + ActScaleTo(amber, 1.0f, 0.1f, 0));
            continue;
        }
        const vec2 target = slots[n];
        const vec2 start = GlobalToLocal(ScrollSources().GetAmberSlot());
        amber->Move(start);
        amber->Scale(0.3f);
        amber->SetOpacity(0);
        auto* trail = new CPraticleSystem(kTrailFile, true, 0);
        AddChild(trail, amber->GetIndex() + 1);
        // Held until the amber takes off, since the ambers before it have their turn first.
        trail->SetPause(true);
        const vec2 d = Normalized(target - start);
        // Perpendicular to the flight, and added on one side then the other to bend the path into
        // an S. From (0, 0) to (300, 0) the inner points are (100, 100) and (200, -100).
        const vec2 p(-d.y, d.x);
        const std::vector<vec2> path = {start,
                                        start,
                                        start + (target - start) / 3 + p * 100,
                                        start + (target - start) * 2 / 3 - p * 100,
                                        target,
                                        target};
        // The HUD's own amber is removed only after this one has faded in over it, so the amber
        // never vanishes between the two. Trail and amber then follow the same path for the same
        // second.
        sequence = sequence + (ActOpacityTo(amber, 1, 0.1f, 0, 0) + ActCallFunc(&RemoveHudAmber) +
                               ActCallFunc(static_cast<IChildable*>(trail), &IChildable::SetPause, false) +
                               ActCallFunc(this, &CEndLevelMenu::Play, std::string("AmberTrail")) +
                               (ActMoveSpline(amber, path, 3, 1.0f, 0, 10) |
                                CAction(new CActShiftSpline(trail, path, 3, 10, 1.0f, 0)) |
                                ActScaleTo(amber, 1.0f, 1.0f, 0)) +
                               // The curve stops short of its last point: the amber lands in its slot.
                               ActMoveTo(amber, target, 0, 0, 0) +
                               ActCallFunc(this, &CEndLevelMenu::Play, std::string("AmberInPlaceStat")) +
                               ActCallFunc(trail, &CPraticleSystem::SetEmitStopped, true) +
                               ActCallFunc(this, &CEndLevelMenu::ShowSalute, target) +
                               ActScaleTo(amber, 1.1f, 0.1f, 0) + ActScaleTo(amber, 1.0f, 0.1f, 0));
    }
    return sequence;
}

// Reads the layout, adds the rows and the total invisibly, and returns their entrance row by row.
// The reader keeps one current section, so each SetSection governs the reads up to the next one.
CAction CEndLevelMenu::BuildLines(CIniValue& ini) {
    ini.SetSection("text");
    const std::string ids[4] = {ini.GetString(m_score.ambers >= 1 ? "text1Normal" : "text1Lose", ""),
                                ini.GetString("textTime", ""), ini.GetString("textRes", ""),
                                ini.GetString("textHidden", "")};
    const std::string totalId = ini.GetString("textTotal", "");
    SScoreRowLayout rows[4];
    for (int n = 0; n < 4; ++n) {
        const std::string line = std::to_string(n + 1);
        ini.SetSection("align");
        rows[n].textAlign = ReadAlign(ini.GetString("text" + line, ""));
        rows[n].scoreAlign = ReadAlign(ini.GetString("score" + line, ""));
        ini.SetSection("position");
        rows[n].textPos = ini.GetPoint("text" + line, vec2());
        rows[n].scorePos = ini.GetPoint("score" + line, vec2());
    }
    const int values[3] = {m_score.amberScore, m_score.timeScore, m_score.resourceScore};

    CAction sequence;
    // The fourth row appears only when the level has hidden objects. It is text such as "3/5" and
    // has no entry in values, which is why the loop treats n < 3 apart.
    const int count = m_score.hiddenLine ? 4 : 3;
    for (int n = 0; n < count; ++n) {
        auto* text = new WideLabel("data/Fonts/HugeWhite.fnt", Tr(ids[n]), rows[n].textAlign);
        text->SetName("line text");
        text->SetColor(kLineColour);
        text->SetPos(rows[n].textPos);
        text->SetOpacity(0);
        AddChild(text, 0);
        if (n < 3) {
            auto* number = new CFlowNumbers("data/Fonts/HugeWhite.fnt", "0", rows[n].scoreAlign);
            number->SetName("line score");
            number->SetPos(rows[n].scorePos);
            number->SetOpacity(0);
            AddChild(number, 0);
            // The label fades in alongside the number, which counts up from 0 for half a second
            // once it is visible. The next row waits for the count to end.
            sequence = sequence + (ActOpacityTo(text, 1, 0.1f, 0, 0) |
                                   (ActOpacityTo(number, 1, 0.1f, 0, 0) + number->CountTo(values[n], 0.5f)));
        } else {
            auto* value = new CTextLabelBM<char>("data/Fonts/HugeWhite.fnt", m_score.hiddenText, rows[n].scoreAlign);
            value->SetName("line score");
            value->SetColor(kHiddenColour);
            value->SetPos(rows[n].scorePos);
            value->SetOpacity(0);
            AddChild(value, 0);
            sequence = sequence + (ActOpacityTo(text, 1, 0.1f, 0, 0) + ActOpacityTo(value, 1, 0.1f, 0, 0));
        }
    }

    ini.SetSection("align");
    const int totalTextAlign = ReadAlign(ini.GetString("totalText", ""));
    const int totalAlign = ReadAlign(ini.GetString("totalScore", ""));
    ini.SetSection("position");
    auto* totalText = new WideLabel("data/Fonts/HugeWhite.fnt", Tr(totalId), totalTextAlign);
    totalText->SetName("total text");
    totalText->SetColor(kLineColour);
    totalText->SetPos(ini.GetPoint("totalText", vec2()));
    totalText->SetOpacity(0);
    AddChild(totalText, 0);
    // Grouped as the count-up numbers are: by the separator's first
    // character, whole even when it takes several bytes.
    const std::string separator = GetNumberSeparator();
    // The length is in bytes: a no-break space takes two in UTF-8, so both are kept. An empty
    // separator gives 0 and an empty substring.
    const int length = separator.empty() ? 0 : strUtf8SequenceLength(separator.data(), int(separator.size()));
    auto* total = new CTextLabelBMTrasform<char>(
        "data/Fonts/NumbersWhite.fnt", InsertDigitGroups(std::to_string(m_score.total), separator.substr(0, size_t(length))),
        totalAlign);
    total->SetName("total");
    total->SetColor(kTotalColour);
    total->Move(ini.GetPoint("totalScore", vec2()));
    total->SetOpacity(0);
    total->Scale(2.0f);
    AddChild(total, 0);
    // The total lands as an ambers does, shrinking from double size while fading in. Its sound
    // plays at the moment of landing, before the small bounce.
    return sequence + ActOpacityTo(totalText, 1, 0.1f, 0, 0) +
           (ActScaleTo(total, 1.0f, 0.2f, 0) | ActOpacityTo(total, 1, 0.2f, 0, 0)) +
           ActCallFunc(this, &CEndLevelMenu::PlayFinalScoreSound) + ActScaleTo(total, 1.1f, 0.1f, 0) +
           ActScaleTo(total, 1.0f, 0.1f, 0);
}

// Finishing the chain has to carry out its call steps too, since the last of them are what enable
// the buttons. Once the entrance is over, clicks here do nothing.
void CEndLevelMenu::OnMouseDown(int button, vec2) {
    if (button == 2 || !m_appearAction.IsRunning()) return;
    m_appearAction.Finish();
}

// The flag is shared with OnReplay, so whichever button is taken first decides the exit and a
// second click is ignored.
void CEndLevelMenu::OnContinue(CButton*) {
    if (m_leaving) return;
    m_leaving = true;
    CRootLayer::Get()->SetMouseEnable(false);
    m_continueButton->SetMouseEnable(false);
    Run(ActCallFunc(this, &CEndLevelMenu::StopMusic) + ActCallFunc(this, &CEndLevelMenu::ShowComicsOrLeave));
}

void CEndLevelMenu::StopMusic() {
    if (CSoundPlayer* music = GetMusic()) music->Stop();
}

// The stored pointer may outlive the player, so the id is tested first; an id of 0 means no music
// was created.
CSoundPlayer* CEndLevelMenu::GetMusic() const { return m_musicId && IChildable::IsAlive(m_musicId) ? m_music : nullptr; }

// Reaches LeaveToMap by exactly one route: at once when no comic is due or none could be opened,
// otherwise when the comic's closing event fires.
void CEndLevelMenu::ShowComicsOrLeave() {
    const std::string name = ScrollSources().GetLevelName();
    const bool milestone = name == "level10" || name == "level20" || name == "level30" || name == "level40";
    if (!milestone || EndLevelFront().IsComicsSeen(name)) {
        LeaveToMap();
        return;
    }
    // Once per profile: a replay of the level goes straight on.
    EndLevelFront().MarkComicsSeen(name);
    Delegate<void*, void*, void*>* closed =
        EndLevelFront().OpenComics("data/menu/comics/" + name, ScrollSources().GetLevelNumber() + 1);
    if (closed)
        closed->AddFunc(this, &CEndLevelMenu::LeaveToMap);
    else
        LeaveToMap();
}

// The final exit for continue. The menu stays for 0.6 s after the level is told to exit, then
// destroys itself; the map follows unless the passed count equals kLastLevelCount.
void CEndLevelMenu::LeaveToMap() {
    CRootLayer* root = CRootLayer::Get();
    root->m_curHud->SetMouseEnable(true);
    root->m_tooltips->SetPause(true);
    SetMouseEnable(false);
    const bool done = EndLevelFront().GetPassedLevelCount() == kLastLevelCount;
    root->m_menu->SetMouseEnable(done);
    ScrollSources().ExitToMainMenu(done);
    CAction leave = ActWait(0.6f) + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy);
    if (!done) leave = leave + ActCallFunc(&OpenMapScreen);
    // Run on the parent layer, not on the menu: the chain destroys the menu and still has to open
    // the map afterwards.
    root->m_gui->Run(leave);
}

// The level restarts at once, under the scroll, which slides up and fades for 0.3 s before it is
// destroyed. As in LeaveToMap, the parent layer runs the action.
void CEndLevelMenu::OnReplay(CButton*) {
    if (m_leaving) return;
    m_leaving = true;
    SetMouseEnable(false);
    ScrollSources().Restart();
    CRootLayer::Get()->m_gui->Run(
        (ActMoveBy(this, vec2(0, -kSlide), kSlideTime, 0, 0) | ActOpacity(this, 1, 0, kSlideTime, 0, 0)) +
        ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}

// The position is in the scroll's coordinates, since the effect becomes its child and moves with
// it.
void CEndLevelMenu::ShowSalute(vec2 pos) {
    auto* salute = new CPraticleSystem(kSaluteFile, true, 0);
    salute->Move(pos);
    AddChild(salute, -3);
}

void CEndLevelMenu::PlayFinalScoreSound() { Play("FinalScore"); }

// A sound that cannot be created is skipped silently, and the step still counts as done in the
// entrance.
void CEndLevelMenu::Play(const std::string& name) {
    if (CSoundPlayer* sound = CreateSound(name, kSoundEffect, true, true)) AddChild(sound, 0);
}
