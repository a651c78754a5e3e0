/*
 * Builds the campaign map from the profile and turns clicks and keys into a current dot and a
 * level start. The constructor makes one dot for each layout point, marks the passed ones and
 * picks the current one; afterwards the pair SelectDot and MakeCurrent moves that choice, clearing
 * the others first. A double click on a dot raises m_onPlay, which leads to the same OnPlay as the
 * play button. The passed count is a snapshot taken at construction, so new results show only on a
 * newly built map. Update drives the weather, and PlayAmberBounce shows a fresh result once.
 */
#include "frontend/game_map.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/file.h"
#include "engine/core/keys.h"
#include "engine/core/sys_window.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/animation.h"
#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "frontend/front_dialog.h"
#include "frontend/level_start.h"
#include "frontend/player_profile.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/root_layer.h"
#include "gui/button.h"

namespace {

// Set by Get and cleared by the destructor, so the next Get after a closing builds a new map.
CGameMap* g_map = nullptr;

constexpr float kArrowFade = 0.15f;
constexpr float kTintTime = 0.2f;
const sColor4c kTintOn(120, 120, 120, 2);
const sColor4c kTintOff(0, 0, 0, 2);
const char* const kAmberFiles[] = {"data/animation/standart/large/01", "data/animation/standart/large/02",
                                   "data/animation/standart/large/03"};

// Without a profile nothing counts as passed, which leaves only level 1 open.
int PassedLevels() {
    CPlayerProfile* profile = GetCurrentProfile();
    return profile ? profile->GetPassedLevelCount() : 0;
}

int LevelAmbers(int level) {
    CPlayerProfile* profile = GetCurrentProfile();
    return profile ? profile->GetLevelAmbers(level) : 0;
}

// A click sound that plays at once and goes when it has played.
void PlayOn(CLayer* layer, const char* name) {
    if (CSoundPlayer* sound = CreateSound(name, 1, true, true)) layer->AddChild(sound, 0);
}

// Moves the picture under a new parent. The map deletes each dot layout right after building the
// dot, so whatever the dot keeps has to be taken out of it first.
CDrawObjectChild* TakePicture(CGuiLayer* from, const char* name, CLayer* to) {
    auto* picture = from->FindChild<CDrawObjectChild>(name);
    if (picture) to->AddChild(picture, 0);
    return picture;
}

// A language code as a file-name part: letters only.
bool IsPlainCode(const std::string& code) {
    // The code becomes part of a file path, so separators and dots must not get through. A code
    // such as "pt_BR" is refused as well and keeps the layout's picture.
    if (code.empty()) return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

}  // namespace

bool CGameMap::s_firstVisit = true;
bool CGameMap::s_allDotsOpen = false;

// --- SDot ----------------------------------------------------------------

SDot::SDot(vec2, CGuiLayer* dotLayout, bool passed, int amberState) : m_passed(passed), m_amberState(amberState) {
    SetName("dot");
    m_levelOver = TakePicture(dotLayout, "levelOver", this);
    m_levelNotOver = TakePicture(dotLayout, "levelNotOver", this);
    CAnimation** ambers[] = {&m_amber1, &m_amber2, &m_amber3};
    for (int i = 0; i < 3; ++i) {
        *ambers[i] = CreateAccelerAnimation(kAmberFiles[i], true);
        AddChild(*ambers[i], 0);
    }
    m_arrow = TakePicture(dotLayout, "arrow", this);

    // The action has to be created here, while the dot layout still exists. It moves the arrow
    // from the start, though the arrow stays transparent until the dot becomes current.
    if (CGuiLayout* layout = dotLayout->GetLayout(); layout && m_arrow)
        Run(layout->CreateAction("moveArrow", {{"anim", m_arrow}}));

    for (CAnimation* amber : {m_amber1, m_amber2, m_amber3}) {
        if (!amber) continue;
        amber->SetAnchor(vec2(0.53f, 0.85f));
        amber->Play(std::rand() % 20 + 1, 0);
    }
    if (m_arrow) m_arrow->SetOpacity(0);
    Refresh();
}

void SDot::SetPassed(bool passed) {
    m_passed = passed;
    Refresh();
}

void SDot::SetAmberState(int state) {
    m_amberState = state;
    Refresh();
}

void SDot::Refresh() {
    // The size used by HitTest comes from "levelNotOver" even when the dot is passed and shows
    // "levelOver".
    m_size = m_levelNotOver ? m_levelNotOver->GetSize() : vec2();
    if (m_levelNotOver) m_levelNotOver->SetOpacity(m_passed ? 0 : 1);
    if (m_levelOver) m_levelOver->SetOpacity(m_passed ? 1 : 0);
    // States run against the member numbers: state 1, three ambers, shows m_amber3, and state 3
    // shows m_amber1. State 0 shows none.
    if (m_amber3) m_amber3->SetOpacity(m_amberState == 1 ? 1 : 0);
    if (m_amber2) m_amber2->SetOpacity(m_amberState == 2 ? 1 : 0);
    if (m_amber1) m_amber1->SetOpacity(m_amberState == 3 ? 1 : 0);
}

CAnimation* SDot::GetAmberAnimation() const {
    switch (m_amberState) {
        case 1: return m_amber3;
        case 2: return m_amber2;
        case 3: return m_amber1;
        default: return nullptr;
    }
}

// Does not touch the other dots, so callers run SelectDot first to keep one dot current. The amber
// is hidden by visibility and keeps its opacity, because opacity is what tells ClearCurrent which
// of the three to bring back.
void SDot::MakeCurrent() {
    if (m_arrow) Run(ActOpacityTo(m_arrow, 1, kArrowFade, 0, 0));
    // The arrow stands where the ambers would.
    for (CAnimation* amber : {m_amber1, m_amber2, m_amber3})
        if (amber && amber->GetOpacity() != 0) amber->SetVisible(false);
    m_current = true;
    m_onSelected(this);
}

// SelectDot calls this on every other dot, so the fade and m_onDeselected also run for dots that
// were not current.
void SDot::ClearCurrent() {
    if (m_arrow) Run(ActOpacityTo(m_arrow, 0, kArrowFade, 0, 0));
    for (CAnimation* amber : {m_amber1, m_amber2, m_amber3})
        if (amber && amber->GetOpacity() != 0) amber->SetVisible(true);
    m_current = false;
    m_onDeselected(this);
}

bool SDot::HitTest(vec2 pos) {
    // The dot's position is the centre of its picture. A 40 x 40 dot centred at (100, 100) takes
    // points between 80 and 120, with the edges themselves outside.
    const vec2 corner = LocalToWorld(m_size * -0.5f);
    return corner.x < pos.x && pos.x < corner.x + m_size.x && corner.y < pos.y && pos.y < corner.y + m_size.y;
}

void SDot::StartLevel(int, vec2, SEventHandled* handled) {
    // The pending click is used up before anything else, so a third quick press begins a new pair
    // instead of starting the level again.
    m_clickTime = 0;
    m_clickPending = false;
    if (*handled) return;
    *handled = true;
    if (m_map) m_map->m_onPlay(m_map);
}

void SDot::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (*handled || !HitTest(pos) || !m_map) return;
    if (!CGameMap::s_allDotsOpen && !m_map->IsDotOpen(m_level)) return;
    // The dot must be current before StartLevel can run below, since OnPlay starts whichever dot
    // is current.
    m_map->SelectDot(m_level);
    MakeCurrent();
    PlayOn(this, "MouseTick");
    // The second press must come within 0.6 seconds, at exactly the same position and with the
    // same button. Otherwise it counts as the first press of a new pair.
    if (m_clickPending && m_clickTime <= kDoubleClickTime && pos == m_lastClickPos && button == m_lastButton) {
        StartLevel(button, pos, handled);
    } else {
        m_clickPending = true;
        m_clickTime = 0;
        m_lastClickPos = pos;
        m_lastButton = button;
    }
    *handled = true;
}

void SDot::Update(float dt) {
    // The timer also runs with no click pending; that does no harm, because a first press sets it
    // back to 0.
    m_clickTime += dt;
    if (m_clickTime > kDoubleClickTime) {
        m_clickTime = 0;
        m_clickPending = false;
    }
}

void SDot::HandleMouseMove(int, vec2 pos, SEventHandled* handled) {
    // No hover reaction until the map is fully opaque, so its fades stay free of sounds and tints.
    if (*handled || !m_map || m_map->GetOpacity() != 1) return;
    if (HitTest(pos)) {
        if (!m_hovered) {
            // The dot's tooltip belongs to the tooltip family; the sound marks
            // the pointer's arrival meanwhile.
            PlayOn(this, "MouseEnter");
            m_hovered = true;
        }
        *handled = true;
        // With 5 levels passed, dots 1 to 6 can be tinted. m_highlighted keeps the tint from being
        // started again on each move of the pointer.
        if (m_level <= m_map->GetPassedCount() + 1 && !m_highlighted) {
            for (CAnimation* amber : {m_amber1, m_amber2, m_amber3}) {
                auto* tinted = dynamic_cast<CSelectableDrawObject*>(amber);
                if (tinted && amber->GetOpacity() != 0) Run(ActSelectColorTo(tinted, kTintOn, kTintTime, 0));
            }
            m_highlighted = true;
        }
        return;
    }
    if (m_highlighted) {
        for (CAnimation* amber : {m_amber1, m_amber2, m_amber3}) {
            auto* tinted = dynamic_cast<CSelectableDrawObject*>(amber);
            if (tinted && amber->GetOpacity() != 0) Run(ActSelectColorTo(tinted, kTintOff, kTintTime, 0));
        }
        m_highlighted = false;
    }
    m_hovered = false;
}

// --- CGameMap ------------------------------------------------------------

CGameMap* CGameMap::Get(const std::string& layout) {
    // The layout name matters only when a map is made; an existing map is returned whatever is
    // asked for.
    if (!g_map) g_map = new CGameMap(layout);
    return g_map;
}

CGameMap* CGameMap::Find() { return g_map; }

CGameMap::CGameMap(const std::string& layoutFile) : CGuiLayer(layoutFile) {
    SetName("game map");
    if (auto* play = FindChild<CButton>("btnPlay")) {
        play->m_onClick.AddFunc(this, &CGameMap::OnPlay);
        play->SetOnTop(true);
        CFrontDialog::GiveClickSounds(play);
        // 13 is the Enter key, and 27 below is Escape.
        play->SetHotKey(13);
    }
    if (auto* back = FindChild<CButton>("btnBack")) {
        back->m_onClick.AddFunc(this, &CGameMap::OnBack);
        CFrontDialog::GiveClickSounds(back);
        back->SetHotKey(27);
    }
    auto* bg = FindChild<CDrawObjectChild>("bg");
    if (bg) m_bgSize = bg->GetSize();
    // This is the route for double clicks: a dot knows only the map's event, not how a level
    // starts.
    m_onPlay.AddFunc(this, &CGameMap::OnPlay);

    m_passed = PassedLevels();
    CLayer* root = FindChild<CLayer>("root");
    CGuiLayout* layout = GetLayout();
    if (!root) root = this;

    // Points must be numbered without gaps, because the first missing one ends the loop. With
    // "p1", "p2" and "p4" the map has two dots.
    for (int n = 1; layout; ++n) {
        auto* point = FindChild<CPointChild>("p" + std::to_string(n));
        if (!point) break;
        // Each dot needs a fresh copy of the layout, since the SDot constructor takes the pictures
        // out of it.
        CGuiLayer* dotLayout = layout->CreateLayer("dot");
        auto* dot = new SDot(vec2(), dotLayout);
        delete dotLayout;
        dot->SetLevelNumber(n)->SetMap(this);
        if (n <= m_passed) {
            dot->SetPassed(true);
            const int ambers = LevelAmbers(n);
            // A passed level with one amber or none gets state 3; state 0 is left to levels not
            // yet passed.
            dot->SetAmberState(ambers == 3 ? 1 : ambers == 2 ? 2 : 3);
        }
        // The new dot joins m_dots only further down, so at this point back() is still level 40.
        if (n == kBonusLevel) {
            // A closed bonus level leaves the last campaign level current.
            if (IsBonusLevelOpen())
                dot->MakeCurrent();
            else if (m_passed == kLastCampaignLevel && !m_dots.empty())
                m_dots.back()->MakeCurrent();
        } else if (n == m_passed + 1) {
            dot->MakeCurrent();
        }
        root->AddChild(dot, 0);
        dot->Move(point->GetPos());
        m_dots.push_back(dot);

        // On a first visit with nothing passed the dots appear one after another: dot 1 after 0.6
        // seconds, dot 10 after 1.5. The flag falls only at the bonus dot, so the dots before it
        // in this loop still see it set.
        if (s_firstVisit && m_passed == 0) {
            dot->SetOpacity(0);
            Run(ActWait(float(n) * 0.1f + 0.5f) + layout->CreateAction("dotInput", {{"anim", dot}}));
            if (n == kBonusLevel) {
                s_firstVisit = false;
                CPlayerProfile::s_newLevelPassed = false;
            }
        }
    }
    // Each dot goes behind the one before it, so dot 1 ends in front of dot 2. The language's map
    // is sent back after this, which puts it behind the dots.
    for (SDot* dot : m_dots) dot->SendToBack();

    const std::string language = CTranslation::Get().GetLanguage();
    if (language != "en" && IsPlainCode(language)) {
        const std::string file = "data/menu/gamemap/game_map_" + language + ".jpg";
        const gFileName name(file.c_str());
        // Without the language's own map the layout's one stays.
        if (fileExists(&name)) {
            auto* local = new CDrawObjectTransform(file);
            root->AddChild(local, 0);
            local->SendToBack();
            if (bg) bg->SetVisible(false);
        }
    }

    // Covers a profile that is ahead of the layout: with 35 levels passed and 30 points no dot
    // matched above, so the last one becomes current.
    if (!GetCurrentDot() && !m_dots.empty()) m_dots.back()->MakeCurrent();

    LoadTornados("data/Animation/map");
    LoadClouds("data/menu/gamemap/clouds");

    const vec2 screen = GetScreenSize();
    // Centres by the layout's own "bg", even when a language's map has replaced it. A 1400 x 800
    // background on a 1280 x 768 screen puts the map at (-60, -16).
    Move(screen * 0.5f - m_bgSize * 0.5f);
    auto* mask = FindChild<CDrawObjectChild>("bgMask");
    if (screen.x >= kWideScreen) {
        if (mask) mask->SetVisible(false);
        if (auto* back = FindChild<CButton>("btnBack")) back->MoveBy(168, 0);
    } else if (mask) {
        mask->SetPos(m_bgSize * 0.5f - mask->GetSize() * 0.5f);
    }

    CMenuMusicLayer* music = CMenuMusicLayer::Get();
    if (!music->IsPlaying()) music->Play();
}

CGameMap::~CGameMap() {
    if (g_map == this) g_map = nullptr;
}

SDot* CGameMap::GetCurrentDot() const {
    for (SDot* dot : m_dots)
        if (dot->IsCurrent()) return dot;
    return nullptr;
}

SDot* CGameMap::GetDot(int level) const {
    // Level 1 sits at index 0. Null for level 0 matters to PlayAmberBounce, which asks for the
    // level before the current one.
    if (level < 1 || level > int(m_dots.size())) return nullptr;
    return m_dots[size_t(level - 1)];
}

// Only clears the others and leaves the named dot as it is; the caller makes it current
// afterwards.
void CGameMap::SelectDot(int level) {
    for (SDot* dot : m_dots)
        if (dot->GetLevelNumber() != level) dot->ClearCurrent();
}

bool CGameMap::IsBonusLevelOpen() const {
    CPlayerProfile* profile = GetCurrentProfile();
    // The bonus level needs 40 passed levels and three ambers on each of them; a single level with
    // two keeps it closed.
    if (!profile || profile->GetPassedLevelCount() < kLastCampaignLevel) return false;
    for (int level = 1; level <= kLastCampaignLevel; ++level)
        if (profile->GetLevelAmbers(level) != 3) return false;
    return true;
}

bool CGameMap::IsDotOpen(int level) const {
    // With 40 passed, level 41 gets through this test and is then decided by the bonus rule.
    if (level > m_passed + 1) return false;
    return level != kBonusLevel || IsBonusLevelOpen();
}

void CGameMap::HandleKeyDown(int key, SEventHandled* handled) {
    *handled = true;
    SDot* cur = GetCurrentDot();
    if (!cur || m_dots.empty()) return;
    const int count = int(m_dots.size());
    const int level = cur->GetLevelNumber();
    // The neighbours wrap around: on a map of 41 dots, the one after 41 is 1 and the one before 1
    // is 41.
    SDot* next = GetDot(level == count ? 1 : level + 1);
    SDot* prev = GetDot(level == 1 ? count : level - 1);
    const vec2 p = cur->GetPos(), n = next->GetPos(), v = prev->GetPos();

    // Along one axis: which neighbour lies further the key's way, and
    // whether it moves that way at all.
    auto pick = [&](float pc, float nc, float vc, bool towardsLess) -> SDot* {
        // When both neighbours lie the key's way, the nearer one wins: going left from x = 100
        // with next at 80 and previous at 40 picks next. Otherwise the one further that way is the
        // candidate.
        const bool bothThatWay = towardsLess ? (pc > nc && pc > vc) : (nc > pc && vc > pc);
        SDot* target;
        if (bothThatWay)
            target = std::abs(vc - pc) > std::abs(nc - pc) ? next : prev;
        else if (towardsLess)
            target = vc > nc ? next : prev;
        else
            target = nc > vc ? next : prev;
        const float tc = target == next ? nc : vc;
        // Refuses a candidate on the wrong side: going left from 100 with neighbours at 120 and
        // 130 picks 120, which is not less than 100, so the key does nothing.
        return (towardsLess ? tc < pc : tc > pc) ? target : nullptr;
    };
    SDot* target = nullptr;
    switch (key) {
        // 37 to 40 are left, up, right and down. Up counts as towards less because y grows
        // downwards.
        case 37: target = pick(p.x, n.x, v.x, true); break;
        case 39: target = pick(p.x, n.x, v.x, false); break;
        case 38: target = pick(p.y, n.y, v.y, true); break;
        case 40: target = pick(p.y, n.y, v.y, false); break;
        default: return;
    }
    // The typed word is not consulted here, so the arrow keys keep to the opening rule even when
    // clicks may pick any dot.
    if (!target || target == cur || !IsDotOpen(target->GetLevelNumber())) return;
    SelectDot(target->GetLevelNumber());
    target->MakeCurrent();
}

void CGameMap::OnBack() {
    CRootLayer* root = CRootLayer::Get();
    if (root->m_menu) root->m_menu->SetMouseEnable(true);
    FrontLevel().ActivateMenuLevel();
    // The map stays alive while "output" plays, so its buttons are switched off to keep them from
    // starting a second closing or a level meanwhile.
    for (const char* name : {"btnPlay", "btnBack"})
        if (auto* button = FindChild<CButton>(name)) button->SetEnabled(false);
    CAction closing;
    if (GetLayout()) closing = GetLayout()->CreateAction("output", {{"anim", this}});
    Run(closing + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}

void CGameMap::Update(float dt) {
    if (GetOpacity() == 1) CRootLayer::Get()->SetMouseEnable(true);
    // Setting exactly 0 is the signal for the test below, so the order matters. The timer also
    // begins at 0, which starts a weather cycle on the first update and then again after each 15
    // seconds.
    if (m_weatherTimer > kWeatherPeriod) m_weatherTimer = 0;
    if (!s_allDotsOpen && g_sysDebug && keyWasTyped(kOpenAllWord)) s_allDotsOpen = true;
    if (m_weatherTimer == 0) RunWeatherCycle();
    m_weatherTimer += dt;
    DriftTornados(dt);
}

void CGameMap::PlayAmberBounce() {
    if (!CPlayerProfile::s_newLevelPassed) return;
    SDot* cur = GetCurrentDot();
    if (!cur) return;
    SDot* dot;
    // With 40 passed and the bonus level closed, the current dot is the one just finished. Making
    // dot 1 current instead brings back the amber that MakeCurrent had hidden.
    if (m_passed == kLastCampaignLevel) {
        dot = cur;
        SelectDot(1);
        if (SDot* first = GetDot(1)) first->MakeCurrent();
    } else {
        // Normally the current dot is the next level to play: with 12 passed it is 13, and the
        // amber falls on 12.
        dot = GetDot(cur->GetLevelNumber() - 1);
    }
    CAnimation* anim = dot ? dot->GetAmberAnimation() : nullptr;
    if (!anim) return;
    // Cleared only once there is an amber to drop, so the returns above leave the result waiting
    // for a later call.
    CPlayerProfile::s_newLevelPassed = false;
    // The amber turns transparent and jumps up 400, waits, falls back while fading in, then
    // bounces 40 up and down with a sound at each landing. The offsets add up to zero in x and y,
    // so it ends where it started; a changed step needs its counterpart changed too.
    Run(ActOpacityTo(anim, 0, 0.01f, 0, 0) + ActSpritePosBy(anim, vec2(10, -400), 0.01f, 0) + ActWait(0.5f) +
        (ActOpacityTo(anim, 1, 0.1f, 0, 0) | ActSpritePosBy(anim, vec2(-10, 400), 0.3f, 0)) +
        ActCallFunc(&PlayOn, static_cast<CLayer*>(this), "AmberBounce") +
        ActAcceler(ActSpritePosBy(anim, vec2(0, -40), 0.15f, 0), 1.0f, 0.1f, 0) +
        ActAcceler(ActSpritePosBy(anim, vec2(0, 40), 0.15f, 0), 0.1f, 1.0f, 0) +
        ActCallFunc(&PlayOn, static_cast<CLayer*>(this), "AmberBounce"));
}
