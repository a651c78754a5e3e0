/*
 * Exercises click areas, which answer hit tests from a small mask file, and picture nodes that
 * carry a draw object inside the scene tree. The mask tests compose the bytes, write them to a
 * file, load it into an area and probe it with points, while a recorder collects error boxes. The
 * node tests run on an open renderer and check moving and cloning. The last test loads masks of
 * the demo data instead of composed ones.
 */
#include "framework/click_area.h"
#include "framework/layer.h"

#include "engine/core/folders.h"
#include "engine/graphics/sprite.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The bytes of a mask file.
std::string Mask(int w, int h, int s, std::string bits) { return std::string{char(w), char(h), char(s)} + bits; }

struct ClickAreaTest : UserTest {
    // A click area of the mask file at its position.
    std::unique_ptr<CClickArea> Area(const std::string& bytes, vec2 pos = vec2()) {
        dir.Write("mask.mask", bytes);
        auto area = std::make_unique<CClickArea>("mask.mask");
        area->SetPos(pos);
        return area;
    }
    plat::MessageBoxRecorder boxes;
};

TEST_F(ClickAreaTest, SetCellsHitAndTheFlipsMirrorTheCells) {
    // 2 x 2 cells of 10 pixels; cells 0 (top-left) and 3 (bottom-right) set.
    auto area = Area(Mask(2, 2, 10, "\x09"), vec2(100, 50));
    EXPECT_EQ(area->GetSize(), vec2(20, 20));
    struct Case {
        vec2 p;
        bool plain, flipX, flipY;
    };
    // Points are relative to the area's corner. (15, 5) lies in column 1, row 0, which is clear,
    // but either flip lands it on a set cell: x on cell 0, y on cell 3. A coordinate of 20 equals
    // the size and is already outside, while 19.9 still falls in cell 3.
    const Case cases[] = {
        {{5, 5}, true, false, false},    {{15, 15}, true, false, false}, {{15, 5}, false, true, true},
        {{5, 15}, false, true, true},    {{20, 5}, false, false, false}, {{5, 20}, false, false, false},
        {{19.9f, 19.9f}, true, false, false},
    };
    for (const Case& c : cases) {
        const vec2 p = c.p + vec2(100, 50);
        area->SetFlipX(false);
        area->SetFlipY(false);
        EXPECT_EQ(area->HitTest(p), c.plain) << c.p.x << "," << c.p.y;
        area->SetFlipX(true);
        EXPECT_EQ(area->HitTest(p), c.flipX) << c.p.x << "," << c.p.y << " flipped in x";
        // The x flip has to go off first: with both flips on, cells 0 and 3 trade places and the
        // result would equal the plain one.
        area->SetFlipX(false);
        area->SetFlipY(true);
        EXPECT_EQ(area->HitTest(p), c.flipY) << c.p.x << "," << c.p.y << " flipped in y";
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ClickAreaTest, PointsLeftOfOrAboveTheAreaMiss) {
    // All four bits are set, so a miss can only come from the bounds. Dividing -0.5 or -5 by 10
    // and truncating would give cell 0, so negative offsets must be caught before such rounding.
    auto area = Area(Mask(2, 2, 10, "\x0F"));
    for (vec2 p : {vec2(-5, 3), vec2(3, -5), vec2(-0.5f, 0), vec2(-15, -15)})
        EXPECT_FALSE(area->HitTest(p)) << p.x << "," << p.y;
    EXPECT_TRUE(area->HitTest(vec2(0, 0)));
}

TEST_F(ClickAreaTest, ShortAndBrokenFiles) {
    // 4 x 4 cells need two bytes of bits; only the first (rows 0 and 1) is there.
    auto shortBits = Area(Mask(4, 4, 1, "\xFF"));
    EXPECT_EQ(shortBits->GetSize(), vec2(4, 4));
    EXPECT_TRUE(shortBits->HitTest(vec2(3, 1)));
    // Row 2 starts at bit 2 * 4 = 8, the first one past the single byte, and a missing bit counts
    // as clear.
    EXPECT_FALSE(shortBits->HitTest(vec2(0, 2)));
    EXPECT_FALSE(shortBits->HitTest(vec2(3, 3)));

    // A header cut off after two bytes, a cell size of 0 and a file without bytes each give an
    // area of zero size, with no error box.
    for (const std::string& bytes : {std::string("\x02\x02"), Mask(2, 2, 0, "\xFF"), std::string()}) {
        auto area = Area(bytes);
        EXPECT_EQ(area->GetSize(), vec2()) << bytes.size();
        EXPECT_FALSE(area->HitTest(vec2(0, 0)));
    }
    // Huge coordinates fall outside, whatever their cell would be.
    auto full = Area(Mask(255, 255, 255, std::string(8129, '\xFF')));
    // 255 cells of 255 pixels make 65025 pixels a side, and 65000 / 255 truncates to 254, the last
    // column and row.
    EXPECT_TRUE(full->HitTest(vec2(65000, 65000)));
    // 1e30 does not fit an int, and converting it would be undefined behaviour, so the range has
    // to be checked on the float.
    EXPECT_FALSE(full->HitTest(vec2(1e30f, 0)));
    EXPECT_FALSE(full->HitTest(vec2(0, -1e30f)));
    // Comparisons with NaN are false, so a check that only rejects values below 0 or past the size
    // would let it through.
    EXPECT_FALSE(full->HitTest(vec2(std::nanf(""), 0)));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ClickAreaTest, AMissingFileIsReportedOnceAndNeverHits) {
    CClickArea area("nothing/here.mask");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "File nothing/here.mask Not Exist");
    EXPECT_EQ(area.GetSize(), vec2());
    EXPECT_FALSE(area.HitTest(vec2(0, 0)));
    // An area made without a file name has no mask and reports nothing: the count below stays at
    // 1.
    CClickArea none;
    EXPECT_EQ(none.GetSize(), vec2());
    EXPECT_FALSE(none.HitTest(vec2(0, 0)));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ClickAreaTest, ClonesShareTheMaskAndKeepItAfterTheOriginalGoes) {
    auto area = Area(Mask(2, 1, 10, "\x02"), vec2(10, 0));
    area->SetFlipX(true);
    area->SetName("mask");
    std::unique_ptr<CDrawObject> clone(area->Clone());
    // The original goes before the checks, so the clone must keep the mask alive by itself.
    area.reset();
    auto* copy = dynamic_cast<CClickArea*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "mask");
    EXPECT_EQ(copy->GetSize(), vec2(20, 10));
    EXPECT_TRUE(copy->IsFlipX());
    EXPECT_TRUE(copy->HitTest(vec2(15, 5)));    // cell 1, mirrored to column 0
    EXPECT_FALSE(copy->HitTest(vec2(25, 5)));
}

// --- what the node variants inherit ---------------------------------------------

// A picture whose position is its own, not the draw object's.
class OwnPosition : public CDrawObjectChild {
public:
    void SetPos(vec2 p) override { mine = p; }
    vec2 GetPos() const override { return mine; }
    vec2 mine{1, 2};
};

struct DrawChildTest : RendererTest {
    void SetUp() override {
        RendererTest::SetUp();
        Open(800, 600);
    }
};

TEST_F(DrawChildTest, MovingGoesThroughTheOverriddenPosition) {
    OwnPosition p;
    // MoveBy has to read and store through the virtual pair: (1, 2) + (10, 20) = (11, 22). Had it
    // used the base's own field, the qualified call below would show the move.
    p.MoveBy(vec2(10, 20));
    EXPECT_EQ(p.mine, vec2(11, 22));
    EXPECT_EQ(p.CDrawObject::GetPos(), vec2());
}

TEST_F(DrawChildTest, ACloneIsANewParentlessNodeSharingTheSprite) {
    CBaseSprite* sprite = grCreateSprite(8, 8, "picture.png", nullptr);
    ASSERT_TRUE(sprite);
    CLayer layer;
    auto* child = new CDrawObjectChild();
    child->SetSprite(sprite);
    grReleaseSprite(sprite);    // the child holds the only reference now
    child->SetName("tree");
    child->SetVisible(false);
    layer.AddChild(child, 0);
    std::unique_ptr<CDrawObject> clone(child->Clone());
    auto* node = dynamic_cast<CDrawObjectChild*>(clone.get());
    ASSERT_TRUE(node);
    EXPECT_NE(node->GetId(), child->GetId());
    EXPECT_EQ(node->GetName(), "tree");
    EXPECT_EQ(node->GetFlags(), child->GetFlags());
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetSprite(), sprite);
    // One reference for the child and one for the clone; destroying the clone gives back only its
    // own.
    EXPECT_EQ(sprite->m_refCount, 2);
    clone.reset();
    EXPECT_EQ(sprite->m_refCount, 1);
}

}  // namespace

// The demo buildings' masks span their pictures in 4-pixel cells and take
// clicks on the building, not on the empty corner.
TEST_F(ClickAreaTest, TheDemoBuildingMasksFollowTheirPictures) {
    // The names in the table are relative, so they resolve against this folder instead of the
    // fixture's.
    sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    struct Case {
        const char* mask;
        vec2 size, solid;
    };
    const Case cases[] = {
        {"data/Buildings/home/normal.mask", {180, 160}, {90, 110}},
        {"data/Buildings/mill/normal.mask", {160, 180}, {80, 120}},
        {"data/Buildings/mill/broken.mask", {160, 180}, {80, 120}},
        {"data/Buildings/woodpile/idle.mask", {120, 96}, {60, 66}},
        {"data/Buildings/rock/block.mask", {120, 96}, {60, 60}},
        {"data/Buildings/bridge/built_ground.mask", {200, 120}, {60, 66}},
        {"data/Buildings/market/idle.mask", {152, 132}, {75, 96}},
        {"data/ResIcons/art/Gold_1.mask", {56, 44}, {28, 24}},
    };
    for (const Case& c : cases) {
        CClickArea area(c.mask);
        EXPECT_EQ(area.GetSize(), c.size) << c.mask;
        EXPECT_TRUE(area.HitTest(c.solid)) << c.mask;
        EXPECT_FALSE(area.HitTest(vec2(1, 1))) << c.mask;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}
