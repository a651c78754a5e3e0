/*
 * Checks a layer that lines its children up in a row or a column, giving each a slot of a stated
 * size with a fixed gap between slots. The fixture adds three children and compares their
 * positions after a change of alignment, slot size, offset or membership. Expected positions are
 * the slot centres, worked out from the slot sizes and the gap. Calls with a child or index that
 * the layer does not hold must leave the layout alone.
 */
#include "framework/auto_place_layer.h"

#include "platform/window/message_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Placed {
    float x, y;
};

class AutoPlaceTest : public ::testing::Test {
protected:
    // Three children added at the front, slots 50x10, 30x20 and 20x30.
    void AddThree(CAutoPlaceLayer& layer) {
        // The sizes differ in both directions, so a mix-up of order or of width and height changes
        // the expected numbers.
        const vec2 sizes[] = {vec2(50, 10), vec2(30, 20), vec2(20, 30)};
        for (vec2 s : sizes) {
            CLayer* c = new CLayer();
            kids.push_back(c);
            layer.AddChild(c, s, vec2(0, 0), 0);
        }
    }
    void ExpectPlaced(const std::vector<Placed>& want) {
        // Stops this helper before it indexes past the shorter list; the calling test runs on.
        ASSERT_EQ(want.size(), kids.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_FLOAT_EQ(kids[i]->GetPos().x, want[i].x) << "child " << i;
            EXPECT_FLOAT_EQ(kids[i]->GetPos().y, want[i].y) << "child " << i;
        }
    }

    plat::MessageBoxRecorder boxes;
    std::vector<CLayer*> kids;    // in the order they were added
};

TEST_F(AutoPlaceTest, RowsAndColumnsByAlignment) {
    struct Case {
        const char* name;
        int orientation;
        // The low hex digit places the layout horizontally and the high one vertically: 0 centres,
        // 1 starts at the origin, 2 ends there. So 0x12 is right and top.
        int align;
        std::vector<Placed> placed;
    };
    // In the left-aligned row the centres are 50 / 2 = 25, then 50 + 10 + 15 = 75, then 90 + 10 +
    // 10 = 110. Right alignment shifts them by the length of 120, centring by 60. Orientation 5
    // gives a column from the top left despite its 0x22.
    const std::vector<Case> cases = {
        // The first-added child ends up at the start: the front child, the
        // one added last, at the far end.
        {"row left top", 1, 0x11, {{25, 5}, {75, 10}, {110, 15}}},
        {"row right top", 1, 0x12, {{-95, 5}, {-45, 10}, {-10, 15}}},
        {"row centred bottom", 1, 0x20, {{-35, -5}, {15, -10}, {50, -15}}},
        {"row centred", 1, 0x00, {{-35, 0}, {15, 0}, {50, 0}}},
        {"column centred", 0, 0x00, {{0, -35}, {0, -10}, {0, 25}}},
        {"column top left", 0, 0x11, {{25, 5}, {15, 30}, {10, 65}}},
        {"column bottom right", 0, 0x22, {{-25, -75}, {-15, -50}, {-10, -15}}},
        {"other orientation", 5, 0x22, {{25, 5}, {15, 30}, {10, 65}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The children of the last case went with its layer, so their pointers must not be
        // compared again.
        kids.clear();
        CAutoPlaceLayer layer(10, c.orientation, c.align);
        AddThree(layer);
        ExpectPlaced(c.placed);
        EXPECT_FLOAT_EQ(layer.GetLength(), c.orientation == 1 ? 120.0f : 80.0f);
        EXPECT_FLOAT_EQ(layer.GetThickness(), c.orientation == 1 ? 30.0f : 50.0f);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AutoPlaceTest, ALeftChildIsDroppedFromTheLayoutAtTheNextUpdate) {
    CAutoPlaceLayer layer(10, 1, 0x11);
    AddThree(layer);
    kids[1]->Destroy();
    ExpectPlaced({{25, 5}, {75, 10}, {110, 15}});    // nothing moves yet
    layer.UpdateTree(0);
    // Dropped from the list only after the update, because the check before it still reads the
    // destroyed child's position.
    kids.erase(kids.begin() + 1);
    ExpectPlaced({{25, 5}, {70, 15}});
    EXPECT_FLOAT_EQ(layer.GetLength(), 80);
    EXPECT_FLOAT_EQ(layer.GetChildSize(kids[1]).x, 20);
}

TEST_F(AutoPlaceTest, SizesOffsetsAndAlignmentRearrange) {
    CAutoPlaceLayer layer(10, 1, 0x11);
    AddThree(layer);
    EXPECT_TRUE(layer.SetChildSize(kids[0], vec2(100, 10)));
    // The wider first slot moves the others by 50: 100 + 10 + 15 = 125 and 150 + 10 = 160.
    ExpectPlaced({{50, 5}, {125, 10}, {160, 15}});
    layer.SetChildOffset(kids[0], vec2(50, 5));    // its origin is its top-left corner
    EXPECT_FLOAT_EQ(kids[0]->GetPos().x, 0);
    EXPECT_FLOAT_EQ(layer.GetChildOffset(kids[0]).x, 50);
    layer.SetChildSize(0, vec2(40, 20));    // by position: the front child
    EXPECT_FLOAT_EQ(layer.GetChildSize(0).x, 40);
    EXPECT_FLOAT_EQ(kids[2]->GetPos().x, 170);
    layer.SetAlign(0x12);
    EXPECT_FLOAT_EQ(kids[2]->GetPos().x, -20);
    EXPECT_FLOAT_EQ(layer.GetSpacing(), 10);

    CLayer stranger;
    EXPECT_FALSE(layer.SetChildSize(&stranger, vec2(5, 5)));
    layer.SetChildOffset(&stranger, vec2(5, 5));
    EXPECT_FLOAT_EQ(layer.GetChildSize(&stranger).x, 0);
    EXPECT_FLOAT_EQ(layer.GetChildSize(7).x, 0);
    layer.SetChildSize(7, vec2(1, 1));
    // Still the three valid slots plus two gaps of 10, so the stranger and index 7 changed
    // nothing.
    EXPECT_FLOAT_EQ(layer.GetLength(), 40 + 30 + 100 + 20);
}

TEST_F(AutoPlaceTest, ChildrenLandOnWholePixels) {
    CAutoPlaceLayer layer(0, 1, 0x11);
    // The slot centre (10, 5) lands at (10.25, 5.5) in the world, and both coordinates are rounded
    // up, to 11 and 6.
    layer.Move(0.25f, 0.5f);
    CLayer* c = new CLayer();
    layer.AddChild(c, vec2(20, 10), vec2(0, 0), 0);
    EXPECT_FLOAT_EQ(c->LocalToWorld(vec2(0, 0)).x, 11);    // 10.25 up to 11
    EXPECT_FLOAT_EQ(c->LocalToWorld(vec2(0, 0)).y, 6);
}

TEST_F(AutoPlaceTest, ChildrenOfTheWrongKindAreReportedAndSkipped) {
    CAutoPlaceLayer layer(10, 1, 0x11);
    layer.AddChild(new IChildable(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "CAutoPlaceLayer::AddChild takes only ITransformable inheritor!");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    struct Loose : ITransformable {} loose;
    layer.AddChild(&loose, vec2(10, 10), vec2(0, 0), 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "CAutoPlaceLayer::AddChild takes only IChildable inheritor!");
    // The plain node was reported but stays a child; the object that is no child type was not
    // taken.
    EXPECT_EQ(layer.GetChildCount(), 1);

    // The plain node takes a slot of no size: the gap after it remains.
    CLayer* c = new CLayer();
    layer.AddChild(c, vec2(20, 10), vec2(0, 0), 0);
    // The empty slot and its gap take 10, and half the width of 20 adds another 10.
    EXPECT_FLOAT_EQ(c->GetPos().x, 20);
    layer.UpdateTree(0);
    EXPECT_FLOAT_EQ(layer.GetLength(), 30);
}

}  // namespace
