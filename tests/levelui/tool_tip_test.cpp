// Tooltips: the frame sized to the content, placement inside the content
// area at the screen's edges for the game's widths, clear of the HUD's top
// bar, one tooltip at a time with harmless hiding of a replaced one, the
// rows of the object, refusal and resource tooltips, and the names.

#include "levelui/tool_tip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/auto_place_layer.h"
#include "framework/money.h"
#include "framework/text_label_bm.h"
#include "levelui/tool_tip_kinds.h"
#include "tests/levelui/screen_fixture.h"

namespace screens_test {
namespace {

// A tooltip whose content is one empty row of a given size.
struct SizedTip : CToolTip {
    // The row has to be added before Place, because the frame is sized from the content and the
    // position from the frame. The anchor is the top left corner of the rectangle the tooltip
    // belongs to, in the tooltip layer's coordinates, and the extent is that rectangle's size.
    SizedTip(vec2 anchor, vec2 extent, vec2 content) : CToolTip(anchor, extent) {
        AddRow(new CLayer(), content);
        Place();
    }
};

// Fixed HUD measures for the cases near the top of the screen. The row's 400 reach 200 to each
// side of the middle and its 60 go down from the top edge; the centre zone is 10 deeper.
struct Zones : IHudZones {
    SHudZones GetHudZones() const override {
        SHudZones z;
        z.m_topBarHeight = 130;
        z.m_clockDeadZone = 90;
        z.m_rowLength = 400;
        z.m_rowThickness = 60;
        z.m_centerDeadZone = 70;
        return z;
    }
};

// Every label below the node: "text|r,g,b" ("#" for the icons).
void Collect(IChildable* node, std::vector<std::string>* out) {
    // Gives the node's own red, green and blue as numbers, so one string comparison checks both a
    // text and its colour. Alpha is left out.
    auto colour = [](const IColorable* c) {
        const sColor4c k = c->GetOwnColor();
        return std::to_string(k.r) + "," + std::to_string(k.g) + "," + std::to_string(k.b);
    };
    if (auto* l = dynamic_cast<CTextLabel<char>*>(node)) out->push_back(l->GetText() + "|" + colour(l));
    if (auto* l = dynamic_cast<CTextLabel<unsigned short>*>(node)) {
        const std::u16string t = l->GetText();
        // Each 16-bit unit is narrowed to one char, which keeps plain English text whole but would
        // garble letters beyond one byte.
        out->push_back(std::string(t.begin(), t.end()) + "|" + colour(l));
    }
    if (dynamic_cast<CDrawObjectTransform*>(node)) out->push_back("#");
    // Nodes that are not layers end the recursion. Layers are walked from the last child to the
    // first, which gives the rows from top to bottom and the parts of a row from left to right.
    if (CLayer* layer = node->AsLayer())
        for (int i = layer->GetChildCount() - 1; i >= 0; --i) Collect(layer->GetChild(i), out);
}

class ToolTipTest : public ScreenTest {
protected:
    // Starts at the content and not at the tooltip, so the pieces of the frame stay out of the
    // list.
    std::vector<std::string> Rows(CToolTip* tip) {
        std::vector<std::string> out;
        Collect(tip->GetContent(), &out);
        return out;
    }
    // The tooltip's centre on the screen.
    vec2 Centre(CToolTip* tip) const { return root->m_tooltips->LocalToWorld(tip->GetPos()); }
    // Tooltips take their anchor in the tooltip layer's coordinates, which are shifted from the
    // screen's once there are side margins: at a width of 1366 the shift is 69.
    vec2 Local(vec2 screen) const { return root->m_tooltips->GlobalToLocal(screen); }
};

TEST_F(ToolTipTest, TheFrameIsWholeTilesAroundTheContentWithStretchedMiddlePieces) {
    Screen(1366);
    auto* tip = new SizedTip(Local(vec2(600, 400)), vec2(40, 40), vec2(100, 40));
    // The content of 100 x 40 gains 38 across and 27 down before the rounding, and 138 / 15 = 9.2
    // takes ten tiles.
    EXPECT_EQ(tip->GetFrameSize(), vec2(150, 75)) << "138 x 67 rounded up to 10 x 5 tiles of 15";
    CLayer* frame = tip->GetFrame();
    ASSERT_NE(frame, nullptr);
    // The tooltip's position is its centre, so the frame starts half its size to the left and
    // above.
    EXPECT_EQ(frame->GetPos(), vec2(-75, -37.5f));
    EXPECT_EQ(tip->GetChildIndex(frame), tip->GetChildCount() - 1) << "behind the content";
    std::vector<std::string> pieces;
    for (int i = frame->GetChildCount() - 1; i >= 0; --i) {
        auto* p = dynamic_cast<CToolTipPiece*>(frame->GetChild(i));
        ASSERT_NE(p, nullptr);
        pieces.push_back(std::to_string(int(p->GetPos().x)) + "," + std::to_string(int(p->GetPos().y)) + " " +
                         std::to_string(int(p->GetSize().x)) + "x" + std::to_string(int(p->GetSize().y)));
    }
    // The four corners keep their 15 x 15. The pieces between them are stretched over what is
    // left, 150 - 30 = 120 across and 75 - 30 = 45 down, so there are nine pieces whatever the
    // size of the content.
    EXPECT_EQ(pieces, (std::vector<std::string>{"0,0 15x15", "15,0 120x15", "135,0 15x15", "0,15 15x45", "15,15 120x45",
                                                "135,15 15x45", "0,60 15x15", "15,60 120x15", "135,60 15x15"}));
}

TEST_F(ToolTipTest, TooltipsStayInsideTheContentAreaForEveryScreenWidth) {
    // The content area grows to 1228 and is then centred, so a screen of 1600 leaves (1600 - 1228)
    // / 2 = 186 on each side.
    struct Case {
        int width;
        float margin, w;
    } widths[] = {{1024, 0, 1024}, {1228, 0, 1228}, {1366, 69, 1228}, {1600, 186, 1228}};
    for (const Case& c : widths) {
        SCOPED_TRACE(c.width);
        Screen(c.width);
        struct Where {
            const char* what;
            float anchorX;      // screen x of the rectangle's left side (40 wide)
            float frameLeft;    // where the 150-pixel frame ends up
        } wheres[] = {
            {"at the left edge", c.margin + 10, c.margin + 5},
            {"at the right edge", c.margin + c.w - 30, c.margin + c.w - 5 - 150},
            {"in the middle", c.margin + c.w / 2 - 20, c.margin + c.w / 2 - 75},
        };
        for (const Where& w : wheres) {
            auto* tip = new SizedTip(Local(vec2(w.anchorX, 400)), vec2(40, 40), vec2(100, 40));
            // A frame centred on the rectangle at the left would start at margin + 30 - 75, which
            // is 45 outside the area, so it is moved in to 5 inside. The right side mirrors this,
            // and in the middle nothing needs moving.
            EXPECT_EQ(Centre(tip).x - 75, w.frameLeft) << w.what;
            EXPECT_EQ(Centre(tip).y, 362) << "bottom edge on the rectangle's top, whole pixels: " << w.what;
        }
        // The next round opens a new screen, so the root and then the renderer are taken down
        // here. The tooltips go with the root's layers and are not deleted one by one.
        CRootLayer::Free();
        grDone(false);
    }
}

TEST_F(ToolTipTest, NearTheTopTheTooltipKeepsClearOfTheClockTheResourceRowAndTheCentre) {
    Zones zones;
    // A rectangle 40 x 90 under a 150 x 75 frame; the resource row is 400
    // long around the middle of the content area.
    for (const float width : {1024.0f, 1228.0f, 1366.0f}) {
        SCOPED_TRACE(width);
        Screen(int(width));
        // Placement happens in the constructor, so the zones must be set before a tooltip is made.
        // The pointer is to a local object and is cleared again below, before that object goes out
        // of scope.
        CToolTip::SetHudZones(&zones);
        const SContentArea area = GetContentArea(vec2(width, 768));
        // The middle in screen coordinates: for 1366 it is 614 + 69 = 683.
        const float m = area.m_margin, w = area.m_width, middle = std::trunc(w / 2) + (width - w) / 2;
        struct Case {
            const char* what;
            vec2 anchor;    // screen
            float centreY;
        } cases[] = {
            {"in the clock's zone at the left: below", {m + 50, 100}, 227},
            {"in the clock's zone at the right: below", {m + w - 60, 100}, 227},
            {"over the row, overlap 25 of 90: pushed down by it", {middle - 20, 110}, 97},
            {"over the row, overlap 35 of 90: below", {middle - 20, 100}, 227},
            {"beside the row, in the centre zone by 25: pushed down", {m + 180, 120}, 107},
            {"beside the row, in the centre zone by 45: below", {m + 180, 100}, 227},
            {"low enough: above the rectangle", {middle - 20, 200}, 162},
        };
        for (const Case& c : cases) {
            auto* tip = new SizedTip(Local(c.anchor), vec2(40, 90), vec2(100, 40));
            // Over the row with the anchor at 110, the frame would start at 110 - 75 = 35, which
            // is 25 inside the row's 60. It moves down by 25, from a centre of 72.5 to 97.5, cut
            // to 97. With the anchor at 100 the overlap is 35, too much of the rectangle to cover,
            // so it goes below: 100 + 90 + 37.5 = 227.5, cut to 227.
            EXPECT_EQ(Centre(tip).y, c.centreY) << c.what;
        }
        CToolTip::SetHudZones(nullptr);
        auto* plain = new SizedTip(Local(vec2(m + 50, 100)), vec2(40, 90), vec2(100, 40));
        EXPECT_EQ(Centre(plain).y, 62) << "without a HUD only the edges count";
        CRootLayer::Free();
        grDone(false);
    }
}

TEST_F(ToolTipTest, ANewTooltipHidesTheOldOneAndHidingAReplacedOneDoesNothing) {
    Screen(1228);
    auto* first = new SizedTip(Local(vec2(600, 400)), vec2(40, 40), vec2(50, 20));
    struct Counter {
        int n = 0;
        void Count() { ++n; }
    } hidden;
    first->m_onHide.AddFunc(&hidden, &Counter::Count);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(first->GetOpacity(), 1) << "faded in over 0.1 s";
    // The id is kept because the object will be destroyed later, and whether it is alive can then
    // be asked without touching it.
    const int firstId = first->GetId();
    auto* second = new SizedTip(Local(vec2(600, 400)), vec2(40, 40), vec2(50, 20));
    EXPECT_EQ(CToolTip::GetCurrent(), second);
    // The hide event fires when the replacement is made, not when the fade ends.
    EXPECT_EQ(hidden.n, 1);
    Frame(0.05f);
    EXPECT_NEAR(first->GetOpacity(), 0.5f, 0.01f) << "fading out at 10 per second";
    Frame(0.06f);
    // A frame of no time gives the tree one more pass, so that the removal has come through before
    // the check.
    Frame(0);
    EXPECT_FALSE(IChildable::IsAlive(firstId)) << "destroyed after its fade";
    CToolTip::Hide(first);
    first = nullptr;
    EXPECT_EQ(CToolTip::GetCurrent(), second) << "the stale pointer hid nothing";
    second->Hide();
    // Hiding twice must be harmless, since the second call finds the tooltip already on its way
    // out.
    second->Hide();
    EXPECT_EQ(CToolTip::GetCurrent(), nullptr);
    Frame(0.11f);
    Frame(0);
    const char frame[] = "data/Menu/ToolTips/ToolTipBg/bg.png";
    EXPECT_NE(g_grSpriteTable.Find(frame), nullptr) << "with no tooltip left the frame stays loaded for the next";
    FreeToolTipResources();
    Frame(0);
    EXPECT_EQ(g_grSpriteTable.Find(frame), nullptr);

    // Made while the tooltip layer is paused: invisible.
    root->m_tooltips->SetPause(true);
    auto* third = new SizedTip(Local(vec2(600, 400)), vec2(40, 40), vec2(50, 20));
    EXPECT_FALSE(third->IsVisible());
    root->m_tooltips->SetPause(false);
    // Here the tooltip goes without Hide being called, and the current one must still be
    // forgotten, or GetCurrent would return a pointer to a destroyed object.
    root->m_tooltips->RemoveAllChildren();
    Frame(0);
    EXPECT_EQ(CToolTip::GetCurrent(), nullptr) << "gone with its layer";
}

TEST_F(ToolTipTest, AnObjectsTooltipShowsProfitNeedWorkersAndWhatIsMissingInRed) {
    Screen(1366);
    const std::string red = "255,0,0", brown = "89,55,13", blue = "46,35,93";
    SMoney profit, need, owned;
    profit["Bread"] = 3;
    need["Log"] = 50;
    need["Gold"] = 1200;
    owned["Log"] = 20;
    owned["Gold"] = 5000;
    const std::vector<int> workers{0, 1};
    // The info holds pointers to the money and worker lists, not copies, so these locals have to
    // outlive the building of the tooltip.
    SObjectToolTipInfo info;
    info.m_name = "tooltip_name_mill";
    info.m_state = "tooltip_broken";
    info.m_anchor = Local(vec2(600, 400));
    info.m_extent = vec2(100, 60);
    info.m_profitTitle = "tooltip_profit";
    info.m_profit = &profit;
    info.m_needTitle = "tooltip_need";
    info.m_need = &need;
    info.m_missingTitle = "tooltip_not_enough_res";
    info.m_owned = &owned;
    info.m_workers = &workers;
    auto* tip = new CGameObjectToolTip(info);
    // Gold comes before Log although Log was put in first. Of the two just Log is missing, 50 - 20
    // = 30, because 5000 gold covers the 1,200. Workers 0 and 1 are different kinds, so they get
    // an icon each and share the single count.
    EXPECT_EQ(Rows(tip), (std::vector<std::string>{
                             "Mill (broken)|" + blue,
                             "Gives:|" + brown, "#", "3  |" + brown,
                             // Goods in the table's order, then both worker kinds and one count.
                             "Needs:|" + brown, "#", "1,200  |" + brown, "#", "50  |" + brown, "#", "#", "1  |" + brown,
                             "Missing:|" + red, "#", "30  |" + red,
                         }));

    // info.m_owned still points at this money, so the change alone is enough for the next tooltip
    // to see the need covered.
    owned["Log"] = 50;
    const std::vector<int> men{0, 0};
    info.m_workers = &men;
    auto* covered = new CGameObjectToolTip(info);
    // The rows are read from the end: the worker count is last, one icon stands before it, and the
    // goods' amount right before that shows there is no second icon.
    const std::vector<std::string> rows = Rows(covered);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Missing:|" + red), 0) << "the stock covers the need";
    EXPECT_EQ(rows[rows.size() - 2], "#") << "two men: one icon";
    EXPECT_EQ(rows[rows.size() - 3], "50  |" + brown);
}

TEST_F(ToolTipTest, RefusalsAndResourcesFillTheirRows) {
    Screen(1366);
    const std::string red = "255,0,0", brown = "89,55,13", blue = "46,35,93";
    SMoney need;
    need["Stone"] = 4;
    auto* lack = new CNotEnathResToolTip("", Local(vec2(600, 400)), vec2(40, 40), &need);
    // No stock is passed in, so the whole need of 4 is shown in red and not a difference.
    EXPECT_EQ(Rows(lack), (std::vector<std::string>{"Not enough resources:|" + brown, "|" + brown, "#", "4  |" + red}));

    const std::vector<int> woman{1};
    auto* busy = new CWorongToolTip("tooltip_no_workers", Local(vec2(600, 400)), vec2(40, 40), &woman);
    EXPECT_EQ(Rows(busy), (std::vector<std::string>{"No free worker!|" + red, "Needs:|" + brown, "#", "1  |" + brown}));

    auto* bread = new CHUDResToolTip("Bread", Local(vec2(600, 400)), vec2(40, 40));
    // The space after \xF6 also ends the escape: C++ takes as many hex digits as follow, so a
    // digit or a letter from a to f there would become part of it.
    EXPECT_EQ(Rows(bread), (std::vector<std::string>{"Bread|" + blue, "#", "\xF6 |" + brown, "#", "Buy:|" + brown, "#",
                                                     "24  |" + brown, "Sell:|" + brown, "#", "12  |" + brown}));
}

TEST_F(ToolTipTest, ALevelDotsTooltipShowsItsAmbersAndAPassedOneSitsHigher) {
    Screen(1366);
    // The fixture does not copy the map's pictures, so the amber is written here before a tooltip
    // asks for it.
    Picture("data/Menu/GameMap/amber.png", 20, 24);
    const vec2 area(1228, 768);
    for (int ambers = 0; ambers <= 3; ++ambers) {
        SDotToolTipInfo dot;
        dot.m_pos = vec2(600, 300);
        dot.m_size = vec2(40, 40);
        dot.m_levelNumber = 3;
        dot.m_passed = true;
        dot.m_ambers = ambers;
        auto* tip = new CDotMapToolTip(dot, area);
        EXPECT_TRUE(tip->IsVisible());
        EXPECT_TRUE(tip->IsRemovePending()) << "the map takes it from the tooltip layer";
        const std::vector<std::string> rows = Rows(tip);
        EXPECT_EQ(rows[0], "Level 3|46,35,93");
        EXPECT_EQ(int(std::count(rows.begin(), rows.end(), "#")), ambers);
        // The dot's position is its centre, so its top is 300 - 20 = 280. The frame stands on that
        // edge, and a passed level's tooltip is raised by another 40.
        EXPECT_EQ(tip->GetPos().y, std::trunc(280 - tip->GetFrameSize().y / 2) - 40) << ambers;
        // The tooltip is already leaving its layer, so whoever made it owns it and has to delete
        // it; the map does so in the game.
        delete tip;
    }
    SDotToolTipInfo open;
    open.m_pos = vec2(-40, 20);
    open.m_size = vec2(40, 40);
    open.m_levelNumber = 41;
    open.m_bonusLevelLocked = true;
    auto* tip = new CDotMapToolTip(open, area);
    const vec2 frame = tip->GetFrameSize();
    EXPECT_NE(Rows(tip).back().find("level to open it.|89,55,13"), std::string::npos) << "the bonus level's note";
    // The layer's zero lies 69 to the right of the screen's edge at this width, so 5 pixels inside
    // the screen is 5 - 69 = -64. The limit here is the screen and not the content area.
    EXPECT_EQ(tip->GetPos().x, std::trunc(5 - 69 + frame.x / 2)) << "its left edge 5 pixels inside the screen";
    // The dot reaches from 0 to 40, which leaves no room above it.
    EXPECT_EQ(tip->GetPos().y, std::trunc(0 + 40 + frame.y / 2)) << "too near the top: below the dot";
    delete tip;
}

TEST_F(ToolTipTest, TheClocksTooltipStandsLeftOfTheClock) {
    Screen(1366);
    // The HUD gives the clock's square on the screen.
    const vec2 clock(1200, 80);
    auto* tip = new CLevelToolTip(clock, vec2(35, 35));
    const vec2 frame = tip->GetFrameSize();
    EXPECT_EQ(Rows(tip), std::vector<std::string>{"Level 1|46,35,93"});
    // The position is the tooltip's centre. It lies a whole frame width left of the clock's point,
    // so the right edge stops half a frame short of it.
    const vec2 at = Local(clock + vec2(-frame.x, frame.y - 35 + 5));
    EXPECT_EQ(tip->GetPos(), vec2(std::trunc(at.x), std::trunc(at.y)));
}

TEST_F(ToolTipTest, TheGameWorldsRequestsMakeTheirTooltipsAndHideOnlyTheOneShown) {
    Screen(1366);
    IObjectHooks& hooks = ObjectHooks();
    EXPECT_EQ(hooks.GetToolTipName("Home *2"), "tooltip_name_home");
    SObjectToolTipInfo info;
    info.m_name = "tooltip_name_home";
    info.m_anchor = Local(vec2(600, 400));
    info.m_extent = vec2(80, 80);
    IChildable* hover = hooks.ShowObjectToolTip(info);
    ASSERT_NE(dynamic_cast<CGameObjectToolTip*>(hover), nullptr);
    EXPECT_EQ(hover->GetParent(), root->m_tooltips);

    SMoney need;
    need["Stone"] = 2;
    IChildable* lack = hooks.ShowLackToolTip(info.m_anchor, info.m_extent, need, need);
    ASSERT_NE(dynamic_cast<CNotEnathResToolTip*>(lack), nullptr);
    // No frame runs in this test, so the replaced tooltip has not been destroyed and its pointer
    // can still be handed back, as the game world does when it lets go of an older request.
    hooks.HideToolTip(hover);
    EXPECT_EQ(CToolTip::GetCurrent(), lack) << "the replaced one is hidden already";
    const std::vector<int> men{0};
    IChildable* busy = hooks.ShowOrderToolTip("tooltip_no_workers", info.m_anchor, info.m_extent, men);
    ASSERT_NE(dynamic_cast<CWorongToolTip*>(busy), nullptr);
    hooks.HideToolTip(busy);
    EXPECT_EQ(CToolTip::GetCurrent(), nullptr);
}

TEST_F(ToolTipTest, ObjectNamesAreLookedUpBeforeTheirNumber) {
    Screen(1024);
    EXPECT_EQ(GetToolTipName("Mill *3"), "tooltip_name_mill");
    EXPECT_EQ(GetToolTipName("Mill"), "tooltip_name_mill");
    // The number is cut off at a space followed by a star. Without the space the whole string is
    // taken as the name, no text is found and the result is empty, as it is for an object that has
    // no text at all.
    EXPECT_EQ(GetToolTipName("Mill*3"), "");
    EXPECT_EQ(GetToolTipName("Tree *1"), "");
    EXPECT_EQ(GetResourceIcon("Log"), GetResourceIcon("Log")) << "one icon per name";
    EXPECT_EQ(GetResourceIcon("Log")->CDrawObject::GetSize(), vec2(14, 14));
}

}  // namespace
}  // namespace screens_test
