/*
 * Builds and draws what a tutorial entry puts on screen: the speaker, the speech balloon, the
 * arrows, and a darkened screen with holes around the things to look at. The CTutorial constructor
 * calls the builders, except that points on HUD resources wait for Update. Holes collect in
 * CFadeHole, which bakes the dark layer and its holes into one texture and redraws that until a
 * hole is added or the screen size changes. m_point and the two arrow flags are shared working
 * state, set for a point just before AddArrow reads them.
 */
#include "levelui/tutorial_view.h"

#include "engine/core/message_box.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/draw_variants.h"
#include "framework/ini_value.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/water_layer.h"
#include "levelui/bonus_bar.h"
#include "levelui/hud.h"
#include "levelui/tutorial.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kLayoutWidth = 1228;

// Half the width beyond 1228: a screen of 1428 gives 100 on each side, one narrower than the
// layout gives 0.
float Margin(vec2 screen) { return screen.x > kLayoutWidth ? (screen.x - kLayoutWidth) / 2 : 0; }

float Whole(float v) { return std::trunc(v); }

// "%d,%d"; numbers that cannot be read stay 0.
vec2 Pair(const char* text) {
    int a = 0, b = 0;
    std::sscanf(text, "%d,%d", &a, &b);
    return vec2(float(a), float(b));
}

sColor4c Colour(const std::string& text) {
    int rgb[3] = {0, 0, 0};
    std::sscanf(text.c_str(), "%d;%d;%d", &rgb[0], &rgb[1], &rgb[2]);
    return sColor4c(rgb[0], rgb[1], rgb[2], 255);
}

}  // namespace

// --- holes ---------------------------------------------------------------------

SHole::SHole(const char* picture, vec2 pos, vec2 size)
    : m_pos(pos), m_size(size), m_picture(grLoadSprite(picture, nullptr)) {}

SHole::~SHole() { grReleaseSprite(m_picture); }

// A circle even for an oblong hole. A size of 100 by 100 gives 0.07 * 20000 = 1400, so a radius of
// about 37.
bool SHole::Contains(vec2 p) const {
    const vec2 d = p - m_pos;
    return d.x * d.x + d.y * d.y <= 0.07f * (m_size.x * m_size.x + m_size.y * m_size.y);
}

void SHole::Draw() const {
    if (!m_picture) return;
    sRenderState state(4, 4, 1, 0x65);
    state.SetBlend(1, 6);
    grDrawSpriteStretch(&state, Whole(m_pos.x - m_size.x / 2), Whole(m_pos.y - m_size.y / 2), Whole(m_size.x),
                        Whole(m_size.y), m_picture, 0, 0, float(m_picture->GetWidth()),
                        float(m_picture->GetHeight()), 0xFFFFFFFFu, 0);
}

CFadeHole::CFadeHole(const std::string& file, const std::string& section) {
    m_fadeColor = CIniValue(file, section).GetColor("fadeColor", sColor4c());
}

CFadeHole::~CFadeHole() {
    // The cached sprite is made from the render target, so it is released before the target.
    ResetCache();
    if (m_renderTarget) grDeleteRenderTarget(m_renderTarget);
    for (SHole* hole : m_holes) delete hole;
}

void CFadeHole::MakeTarget() {
    const vec2 screen = GetScreenSize();
    if (m_renderTarget && screen == m_targetScreen) return;
    // A new screen size needs a target of its own.
    ResetCache();
    if (m_renderTarget) grDeleteRenderTarget(m_renderTarget);
    m_targetScreen = screen;
    m_renderTarget = grCreateRenderTarget(NextPowerOfTwo(int(screen.x)), NextPowerOfTwo(int(screen.y)));
}

void CFadeHole::AddSpotHole(vec2 pos, vec2 size) { AddMaskHole(kTutorialSpot, pos, size); }

void CFadeHole::AddMaskHole(const char* picture, vec2 pos, vec2 size) {
    MakeTarget();
    m_holes.push_back(new SHole(picture, pos, size));
    ResetCache();
}

bool CFadeHole::ContainsPoint(vec2 p) const {
    for (const SHole* hole : m_holes)
        if (hole->Contains(p)) return true;
    return false;
}

void CFadeHole::ResetCache() {
    grReleaseSprite(m_cache);
    m_cache = nullptr;
}

void CFadeHole::Draw() {
    if (m_holes.empty()) return;
    MakeTarget();
    if (!m_renderTarget) return;
    if (!m_cache) {
        // The clip and the previous target are saved and put back, so that the drawing around this
        // layer goes on as before.
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grGetClip(&x1, &y1, &x2, &y2);
        CRenderTarget* previous = grGetRenderTarget();
        m_cache = grCreateRenderTargetSprite(m_renderTarget);
        grSetRenderTarget(m_renderTarget);
        // The whole target takes the fade colour first, then the hole pictures are blended in.
        grClear(m_renderTarget, &m_fadeColor);
        for (const SHole* hole : m_holes) hole->Draw();
        grSetRenderTarget(previous);
        grSetClip(x1, y1, x2, y2);
    }
    // Screen space whatever the parents' matrices; only m_alpha fades it.
    grPushMatrix();
    const grMatrix identity;
    grSetMatrix(&identity);
    const sRenderState state(4, 4, 1, 0x65);
    grDrawSprite(&state, 0, 0, m_cache, sColor4c(255, 255, 255, int(Whole(255 * m_alpha))), 0);
    grPopMatrix();
}

// The entry's own opacity does not fade the dark layer, so Hide and the balloon's opening run this
// action next to theirs.
CAction NewFadeHoleAlphaAction(CFadeHole* hole, float from, float to, float time, float speed, int easing) {
    return CAction(new CActModifier<CFadeHole, float, &CFadeHole::SetAlpha, &CFadeHole::GetAlpha>(
        hole, from, false, to, false, time, speed, easing));
}

// --- the entry's pictures ------------------------------------------------------

vec2 CTutorial::SpeakerPos(bool right, vec2 picture) {
    const vec2 screen = GetScreenSize();
    const float margin = Margin(screen);
    // On a screen 1428 wide a picture of 300 stands at 1228 - 300 + 100 = 1028 on the right and at
    // 100 on the left. The minimum serves narrow screens: a width of 1000 gives 700 and 0.
    const float x = right ? Whole(std::min(screen.x, kLayoutWidth) - picture.x + margin) : margin;
    return vec2(x, screen.y - picture.y);
}

vec2 CTutorial::BalloonArea(CTextLabelBM<unsigned short>* label, vec2 minFrame, vec2 maxFrame, int bonusPoints) {
    // Each bonus point takes 40 off both limits: a maximum of 500 with two of them leaves 420.
    const int maxW = int(maxFrame.x) - 40 * bonusPoints;
    const int minW = int(minFrame.x) - 40 * bonusPoints;
    vec2 size = label->GetSize();
    if (size.x > float(maxW)) {
        // Wrapped 10 below the limit, and the 10 is added back as room: with a limit of 420 the
        // text wraps at 410.
        label->SetWrapWidth(maxW - 10);
        size = label->GetSize() + vec2(10, 0);
    }
    if (size.y < minFrame.y) size.y = minFrame.y;
    if (size.x < float(minW)) size.x = float(minW + 10);
    // Too tall: the wrap is widened to the full limit, and the label's size is taken as it comes,
    // without the minimums.
    if (size.y > maxFrame.y) {
        label->SetWrapWidth(maxW);
        size = label->GetSize();
    }
    return size;
}

void CTutorial::BuildSpeakerAndBalloon(pugi::xml_node node, const std::string& levelFolder) {
    CIniValue settings(kTutorialSettings, "Tutorial");
    const vec2 screen = GetScreenSize();
    const std::string speaker = node.attribute("Speaker").as_string();
    // A speaker with hero in the name stands on the right and has the balloon to the left; the
    // others are mirrored.
    const bool right = speaker.find("hero") != std::string::npos;
    vec2 speakerPos, speakerSize;
    // Pictures from the level's own folder only.
    if (!speaker.empty() && speaker.find("..") == std::string::npos && speaker.find('/') == std::string::npos &&
        speaker.find('\\') == std::string::npos) {
        m_speaker = new CDrawObjectChild(levelFolder + speaker);
        speakerSize = m_speaker->GetSize();
        speakerPos = SpeakerPos(right, speakerSize);
        m_speaker->SetPos(speakerPos);
    }
    // Without a text m_dialog stays null, which sends Hide down its path without a fade.
    if (!node.attribute("Text")) return;

    std::u16string text = CTranslation::Get().GetString(node.attribute("Text").as_string());
    const size_t name = text.find(u"%username%");
    if (name != std::u16string::npos) text.replace(name, 10, ObjectHooks().GetPlayerName());
    if (text.empty()) sysMessageBox("Tutorial text is empty!", "Error", 0);
    else if (text.back() == u'"') text.pop_back();
    m_text = new CTextLabelBM<unsigned short>(settings.GetString("font", "data/Fonts/MediumWhite.fnt"), text, 0);
    m_text->SetColor(sColor4c(settings.GetInt("colorR", 0), settings.GetInt("colorG", 0), settings.GetInt("colorB", 0),
                              255));
    if (!m_speaker) {
        // A text without a speaker is never shown.
        delete m_text;
        m_text = nullptr;
        return;
    }

    int bonusPoints = 0;
    for (pugi::xml_node point = node.child("Point"); point; point = point.next_sibling("Point"))
        if (point.attribute("Bonus")) ++bonusPoints;
    CTutorialManager* manager = CTutorialManager::Get();
    const vec2 area = BalloonArea(m_text, manager->GetMinFrame(), manager->GetMaxFrame(), bonusPoints);
    m_balloon = new CDrawRepeatTransform("data/Menu/SpeechBalloon/%s.png", area + vec2(30, 30));
    const vec2 size = m_balloon->GetSize();
    const float by = Whole(screen.y - size.y);
    const float bx = right ? Whole(speakerPos.x - size.x) : Whole(speakerPos.x + speakerSize.x);
    m_balloon->SetPos(vec2(bx, by));
    m_text->SetPos(vec2(bx, by) + size / 2);

    auto* corner = new CDrawObjectTransform("data/Menu/SpeechBalloon/corner.png");
    const vec2 c = corner->GetSize();
    if (right) {
        corner->FlipX();
        corner->Move(Whole(bx + size.x + c.x - 35), Whole(by + size.y - c.y - 32));
    } else {
        corner->Move(Whole(bx - 29), Whole(by + size.y - 32 - c.y));
    }

    // Balloon, corner and text share one layer with its pivot at the balloon's centre, so one
    // scale action grows or shrinks them together about the middle.
    m_dialog = new CLayer();
    m_dialog->AddChild(m_balloon, 0);
    m_dialog->AddChild(corner, 0);
    m_dialog->AddChild(m_text, 0);
    m_dialog->SetPivot(vec2(bx, by) + size / 2);
    m_fadeHole->SetAlpha(0);
    Run((ActScale(m_dialog, 0.9f, 1.1f, 0.3f, 0) + ActScaleTo(m_dialog, 0.95f, 0.1f, 0) +
         ActScaleTo(m_dialog, 1.0f, 0.06f, 0)) |
        NewFadeHoleAlphaAction(m_fadeHole, 0, 1, 0.4f, 0, 0));

    // A ClickInHole entry gets no such line, as a click elsewhere does not close it.
    if (std::string(node.child("Close").attribute("Condition").as_string()) != "Click") return;
    auto* line = new CTextLabelBM<unsigned short>(
        settings.GetString("fontPressToContinue", "data/Fonts/MediumWhite.fnt"),
        CTranslation::Get().GetString(settings.GetString("referenceToText", "")), 0);
    line->SetColor(Colour(settings.GetString("colorPressToContinue", "0;0;0")));
    const float lh = line->GetSize().y;
    line->SetPos(vec2(Whole(bx + size.x / 2), Whole(by + size.y - lh - 7)));
    line->SetOpacity(1.0f);
    m_dialog->AddChild(line, 0);
    m_dialog->Run((ActOpacityTo(line, 0.1f, 0.75f, 0, 0) + ActOpacityTo(line, 1.0f, 0.75f, 0, 0)).RepeatForever());
    m_text->SetPos(m_text->GetPos() + vec2(0, 7 - lh));
}

void CTutorial::ReadPoints(pugi::xml_node node) {
    const vec2 screen = GetScreenSize();
    CRootLayer* root = CRootLayer::Get();
    for (pugi::xml_node point = node.child("Point"); point; point = point.next_sibling("Point")) {
        const bool hasAngle = bool(point.attribute("Angle"));
        const float angle = hasAngle ? float(std::strtol(point.attribute("Angle").as_string(), nullptr, 10)) : 0;
        const bool hasSize = bool(point.attribute("Size"));
        vec2 size = hasSize ? Pair(point.attribute("Size").as_string()) : vec2();
        if (size.x == 0 || size.y == 0) size = vec2();
        if (point.attribute("Point")) {
            const vec2 p = Pair(point.attribute("Point").as_string());
            // Two negative numbers are screen coordinates with the sign turned round: -200,-100 on
            // a screen 1428 wide becomes 300,100. Anything else is a position in the object layer.
            if (p.x < 0 && p.y < 0) m_point = vec2(-p.x + Margin(screen), -p.y);
            else m_point = m_parent->NodeToLocal(root->m_curObjects, p);
            if (hasSize) AddHole(m_point, size);
            AddArrow(size, hasAngle, angle);
        } else if (point.attribute("Object")) {
            CLevel* level = CLevel::GetCurrent();
            CGameObject* object = level ? level->FindObject(point.attribute("Object").as_string()) : nullptr;
            if (!object) continue;
            m_point = m_parent->NodeToLocal(object, object->GetTickPoint());
            if (hasSize) AddHole(m_point, size);
            // The arrow keeps its distance by the object's size, not the hole's.
            AddArrow(object->GetSize(), hasAngle, angle);
        } else if (point.attribute("ResName")) {
            // Placed later by Update, once the HUD is shown; an Angle on such a point is not kept.
            m_resourcePoints.emplace_back(point.attribute("ResName").as_string(), size);
        } else if (point.attribute("Bonus")) {
            CBonusBar* bar = CBonusBar::Get();
            if (!bar) continue;
            m_point = NodeToLocal(root->m_curHud, bar->GetSlotWorldPos(point.attribute("Bonus").as_string()));
            if (m_point.x == 0 || m_point.y == 0) continue;
            // Raised for this arrow and lowered again, so that the points after it choose their
            // angle by quadrant.
            m_arrowAbove = true;
            m_point = m_point - vec2(0, 73);
            if (hasSize) AddHole(m_point, size);
            AddArrow(vec2(0, 20), hasAngle, angle);
            m_arrowAbove = false;
        }
    }
}

void CTutorial::PlaceResourcePoints() {
    for (const auto& [name, size] : m_resourcePoints) {
        m_arrowBelow = true;
        // Market items wait for the market screen, which is not part of
        // this level interface yet: the point stays where it was.
        if (m_type != kTutorialMarket) m_point = NodeToLocal(CRootLayer::Get()->m_curHud, HUD::Get()->GetFlyTarget(name));
        if (size.x != 0 && size.y != 0) {
            if (m_type == kTutorialMarket) {
                AddHole(m_point, size);
            } else {
                const char* mask = name == "Gold" ? "data/Menu/SpeechBalloon/flag_gold_mask.png"
                                                  : "data/Menu/SpeechBalloon/flag_res_mask.png";
                // The mask is drawn at its picture's own size; the size from the level file serves
                // as a switch for having a hole.
                vec2 maskSize;
                if (CBaseSprite* picture = grLoadSprite(mask, nullptr)) {
                    maskSize = vec2(float(picture->GetWidth()), float(picture->GetHeight()));
                    grReleaseSprite(picture);
                }
                m_fadeHole->AddMaskHole(mask, vec2(m_point.x, m_point.y - 3), maskSize);
            }
        }
        AddArrow(vec2(0, 30), false, 0);
        m_arrowBelow = false;
    }
    m_fadeHole->ResetCache();
    m_resourcePoints.clear();
}

void CTutorial::AddHole(vec2 pos, vec2 size) { m_fadeHole->AddSpotHole(pos, size); }

// Picks a direction that puts the arrow on the screen's inner side. On a screen of 1000 by 800 the
// point 200,100 gives qx 0 and qy 0, hence 135, and the arrow sits below and to the right. A point
// on the right edge gives qx 2 and falls through to 0.
float CTutorial::ArrowAngle(vec2 point, vec2 screen, bool below, bool above) {
    if (above) return 270;
    if (below) return 90;
    const int qx = int(2 * point.x / screen.x), qy = int(2 * point.y / screen.y);
    if (qx == 0 && qy == 0) return 135;
    if (qx == 1 && qy == 0) return 45;
    if (qx == 1 && qy == 1) return 315;
    if (qx == 0 && qy == 1) return 225;
    return 0;
}

void CTutorial::AddArrow(vec2 targetSize, bool hasAngle, float angleDegrees) {
    if (m_point.x == 0 || m_point.y == 0) return;
    const float degrees = hasAngle ? angleDegrees : ArrowAngle(m_point, GetScreenSize(), m_arrowBelow, m_arrowAbove);
    const float rad = degrees * 0.017453292f;
    auto* arrow = new CDrawObjectTransform("data/Menu/HUD/Tutorial_Right.png");
    AddChild(arrow, 0);
    arrow->SetAnchor(vec2(0.5f, 0.5f));
    const float pi = 3.14159265f;
    // Leads from the target back to the arrow, opposite to where the arrow looks. Screen y grows
    // downwards, hence the minus on the sine: for 90 degrees dir is 0,1 and the arrow stands
    // below.
    const vec2 dir(std::cos(rad + pi), -std::sin(rad + pi));
    // Half the arrow's diagonal makes up for placing it by its centre, and a fifth of the target's
    // diagonal is added: a target of 300 by 400 adds 100.
    const float distance = 0.2f * targetSize.length() + 0.5f * arrow->GetSize().length();
    arrow->Move(m_point + dir * distance);
    arrow->Rotate(rad);
    // With several points this is the last arrow; the earlier ones live on as children.
    m_arrow = arrow;
    // The two moves cancel out, so the arrow swings 10 units away and back each second without
    // drifting.
    Run((ActMoveBy(arrow, dir * 10, 0.5f, 0, 0) + ActMoveBy(arrow, dir * -10, 0.5f, 0, 0)).RepeatForever());
}
