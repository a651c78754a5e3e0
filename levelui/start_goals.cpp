/*
 * Builds the scroll that shows a level's goals before play and holds parts of the level while it
 * is open. The constructor pauses the overlay and the HUD, lays the scroll out from two ini files
 * and slides it in. The play button leads to OnPlay, which slides the scroll out and then destroys
 * it. The destructor resumes the layers and reports the level as in play, so play begins only when
 * the scroll is gone.
 */
#include "levelui/start_goals.h"

#include <cstdio>

#include "framework/act_call_func.h"
#include "framework/action_modifier.h"
#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/flow_numbers.h"
#include "levelui/scroll_sources.h"

namespace {

const sColor4c kRed(142, 42, 25, 255);
const sColor4c kBrown(60, 45, 3, 255);
constexpr float kSlide = 20;
constexpr float kSlideTime = 0.3f;

using WideLabel = CTextLabelBM<unsigned short>;
using WideLabelT = CTextLabelBMTrasform<unsigned short>;

std::u16string Tr(const std::string& id) { return CTranslation::Get().GetString(id); }

// Widens each char to one UTF-16 unit, which is right for plain ASCII only; here it gets just the
// level number.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A row of the ornament, the label and the mirrored ornament, centred on
// pos.
CAutoPlaceLayer* OrnamentRow(const std::string& stick, WideLabelT* label, vec2 pos) {
    auto* row = new CAutoPlaceLayer(10, 1, 0);
    row->Move(pos);
    // The picture is used as it is on the right, so the left copy is the flipped one.
    auto* left = new CDrawObjectTransform(stick);
    left->SetFlipX(true);
    row->AddChild(left, left->GetSize(), vec2(), 0);
    // The size is read once, here, so the label needs its final text, wrapping and line height
    // before it is passed in.
    row->AddChild(label, label->GetSize(), vec2(), 0);
    auto* right = new CDrawObjectTransform(stick);
    row->AddChild(right, right->GetSize(), vec2(), 0);
    return row;
}

}  // namespace

std::string LevelFolder(const std::string& levelName) { return "data/levels/" + levelName; }

CBeginGoalsMenu::CBeginGoalsMenu(const SMoney& goals) {
    CRootLayer* root = CRootLayer::Get();
    root->m_cursor->EnableTrail(true);
    root->m_curObjects->SetPause(false);
    root->m_curTop->SetPause(false);
    root->m_curOverlay->SetPause(true);
    root->m_tutorial->SetPause(false);
    // The objects layer keeps running behind the scroll but takes no mouse input.
    root->m_curObjects->SetMouseEnable(false);
    root->m_curHud->SetPause(true);
    root->m_curGround->SetPause(false);
    root->m_gui->AddChild(this, 0);

    const vec2 screen = GetScreenSize();
    auto* dim = new CFaidChild(0, 0, 0, 1);
    dim->SetOpacity(0.6f);
    // The dim is a child and slides along with the scroll, which starts kSlide higher. On a screen
    // 768 high it then covers -20 to 768; without the extra height a strip of 20 at the bottom
    // would stay bright.
    dim->SetSize(screen + vec2(0, kSlide));
    AddChild(dim, 0);
    SetModal(true);
    auto* scroll = new CDrawObjectChild(kScrollFile);
    AddChild(scroll, 0);
    const vec2 corner = screen / 2 - scroll->GetSize() / 2;
    // Cut to whole pixels: a corner at 212.5 becomes 212.
    Move(float(int(corner.x)), float(int(corner.y)));
    // Cancels the scroll's own offset so that the dim starts at the screen's corner. It must
    // follow the Move above and come before the shift for the slide.
    dim->SetPos(-GetPos());

    CIniValue layout(kLayoutFile, false);
    layout.SetSection("position");
    const std::string folder = LevelFolder(ScrollSources().GetLevelName());
    // The layout file serves all levels, while this one belongs to the level. It holds text ids,
    // which Tr turns into the player's language.
    CIniValue texts(folder + "/start_text.ini", false);
    texts.SetSection("text");

    BuildTitle(texts.GetString("title", ""), layout.GetPoint("title", vec2()));

    auto* picture = new CDrawObjectChild(folder + "/start_pic.jpg", kPictureMask);
    picture->SetName("picture");
    picture->SetAnchor(vec2(0.5f, 0));
    picture->MoveBy(layout.GetPoint("pic", vec2()));
    AddChild(picture, 0);

    auto* text = new WideLabel("data/Fonts/BigWhite.fnt", Tr(texts.GetString("text", "")), 0);
    text->SetName("text");
    text->SetColor(kBrown);
    text->SetPos(layout.GetPoint("text", vec2()));
    text->SetWrapWidth(kTextWrap);
    const std::string language = CTranslation::Get().GetLanguage();
    // In other languages the lines sit 6 closer together.
    if (language != "ru" && language != "en" && language != "ko" && language != "ja")
        text->SetLineHeight(text->GetLineHeight() - 6);
    AddChild(text, 0);

    auto* heading = new WideLabelT("data/Fonts/HugeWhite.fnt", Tr("GOALS"), 0);
    heading->SetColor(kBrown);
    heading->SetPos(vec2(0, 5));
    CAutoPlaceLayer* goalsRow =
        OrnamentRow("data/Menu/StartGoals/TitleStickBlack.png", heading, layout.GetPoint("goals", vec2()));
    goalsRow->SetName("goals");
    AddChild(goalsRow, 0);

    vec2 p = layout.GetPoint("DopDest", vec2());
    const float step = layout.GetFloat("deltaYDopDest", 0);
    const std::vector<std::string> destinations = ScrollSources().GetDestinationTexts();
    for (size_t i = 0; i < destinations.size(); ++i) {
        auto* label = new WideLabel("data/Fonts/HugeWhite.fnt", Tr(destinations[i]), 0);
        label->SetName("destination");
        label->SetColor(kRed);
        label->SetPos(p);
        AddChild(label, 0);
        // After the loop p is one step below the last destination. From y 300 with a step of 30,
        // two labels stand at 300 and 330 and p.y ends at 360.
        p.y += step;
    }

    vec2 start = layout.GetPoint("srartResIcons", vec2());
    // The resources move down below the destinations, to 364 in that example; x still comes from
    // the layout. With no destinations the layout's point stands.
    if (!destinations.empty()) start.y = p.y + 4;
    BuildResources(goals, start, int(layout.GetFloat("textDelta", 0)), layout.GetInt("deltaResIcons", 0));
    BuildPlayButton(layout.GetPoint("play", vec2()));

    SetOpacity(0);
    // The layout is finished at the resting place, then the scroll is lifted by kSlide so that the
    // move ends exactly there while it fades in.
    Move(GetPos() - vec2(0, kSlide));
    Run(ActMoveBy(this, vec2(0, kSlide), kSlideTime, 0, 0) | ActOpacity(this, 0, 1, kSlideTime, 0, 0));
    if (CSoundPlayer* sound = CreateSound("ScrollAppear", kSoundEffect, true, true)) AddChild(sound, 0);
}

void CBeginGoalsMenu::BuildTitle(const std::string& titleId, vec2 pos) {
    char number[16];
    // Level numbers count from 0, so level 4 reads "5. ". The buffer has room for the longest int.
    std::snprintf(number, sizeof number, "%d. ", ScrollSources().GetLevelNumber() + 1);
    auto* title = new WideLabelT("data/Fonts/HugeWhite.fnt", Ascii(number) + Tr(titleId), 0);
    title->SetName("title");
    title->SetColor(kRed);
    title->SetPos(vec2(0, 5));
    // A title that is too wide is wrapped, raised by 5 and set with tighter lines. This has to
    // happen before OrnamentRow, which places the ornaments by the label's size.
    if (title->GetSize().x > kTitleWrap) {
        title->SetWrapWidth(kTitleWrap);
        title->SetPos(title->CTextLabel<unsigned short>::GetPos() + vec2(0, -5));
        title->SetLineHeight(title->GetLineHeight() - 8);
    }
    CAutoPlaceLayer* row = OrnamentRow("data/Menu/StartGoals/TitleStick.png", title, pos);
    row->SetName("title row");
    AddChild(row, 0);
}

void CBeginGoalsMenu::BuildResources(const SMoney& goals, vec2 start, int textDelta, int iconDelta) {
    auto* row = new CLayer();
    row->SetName("resources");
    float x = start.x;
    const float y = start.y;
    // Goes through the resources by index, so the icons follow that order and not the one in
    // goals. A name in goals that is no resource is passed over, while an amount of 0 is still
    // shown.
    for (int i = 0; i < CResource::GetCount(); ++i) {
        const CResource resource(i);
        const auto found = goals.find(resource.GetName());
        if (found == goals.end()) continue;
        const std::string amount = InsertDigitGroups(std::to_string(int(found->second)), GetNumberSeparator());
        auto* label = new CTextLabelBM<char>("data/Fonts/NumbersWhite.fnt", amount, 1);
        label->SetColor(kRed);
        label->SetPos(vec2(x, y - 5));
        row->AddChild(label, 0);
        // x runs along the row: with textDelta 5, a label 40 wide, an icon 30 wide and iconDelta
        // 20, a label at 100 puts its icon at 145 and the next label at 195.
        x += float(textDelta) + label->GetSize().x;
        auto* icon = new CDrawObjectChild(resource.GetArtPath(1));
        const vec2 size = icon->GetSize();
        icon->SetPos(vec2(x, y - size.y / 2));
        row->AddChild(icon, 0);
        x += float(iconDelta) + size.x;
    }
    // d is minus the row's width, so half of it centres the row on start.x: from 400 to 600, d is
    // -200 and the row moves by -95. The width includes the gap after the last icon, which pulls
    // the row left; the 5 takes some of that back.
    const int d = int(start.x - x);
    row->Move(float(d / 2 + 5), 0);
    AddChild(row, 0);
}

void CBeginGoalsMenu::BuildPlayButton(vec2 pos) {
    auto* play = new CSizableButtonText(vec2(210, 44), "data/Menu/HUD/Button/button_%s.png",
                                        "data/Menu/HUD/Button/pressed_%s.png", "data/Menu/HUD/Button/over_%s.png", "");
    play->SetName("play");
    play->SetClickSound(CreateSound("Click", kSoundEffect, false, false));
    play->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", kSoundEffect, false, false));
    play->SetLabel(new WideLabel("data/Fonts/ButtonFont.fnt", Tr("InGame_Play"), 0));
    play->SetSwitchTime(0.1f);
    play->Move(pos);
    play->m_onClick.AddFunc(this, &CBeginGoalsMenu::OnPlay);
    play->SetHotKey(13);
    AddChild(play, 0);
}

CBeginGoalsMenu::~CBeginGoalsMenu() {
    // Only a scroll that closed hands the level back; at shutdown the root
    // goes with it.
    if (!IsDeletePending()) return;
    CRootLayer* root = CRootLayer::Get();
    // After OnPlay the HUD and the overlay run already; repeating it here covers a scroll that was
    // destroyed in another way.
    root->m_curObjects->SetPause(false);
    root->m_curTop->SetPause(false);
    root->m_curOverlay->SetPause(false);
    root->m_curHud->SetPause(false);
    ObjectHooks().SetLevelInPlay(true);
}

void CBeginGoalsMenu::OnPlay(CButton*) {
    CRootLayer* root = CRootLayer::Get();
    root->m_curHud->SetPause(false);
    root->m_curOverlay->SetPause(false);
    root->m_cursor->EnableTrail(false);
    // Stops a second click during the slide from starting the actions, and Destroy, once more.
    SetMouseEnable(false);
    // The actions run on the gui layer, which outlives the scroll, so Destroy is not called from
    // an action that the scroll itself holds. It comes last, once the move and the fade are done.
    root->m_gui->Run((ActMoveBy(this, vec2(0, -kSlide), kSlideTime, 0, 0) | ActOpacity(this, 1, 0, kSlideTime, 0, 0)) +
                     ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}
