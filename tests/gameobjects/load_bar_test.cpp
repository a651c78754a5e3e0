// The loading screen's bar.

#include <gtest/gtest.h>

#include "framework/draw_object.h"
#include "gameobjects/load_bar.h"
#include "tests/gameobjects/layer_fixture.h"

namespace {

// The picture is 240 wide and 20 high; the widths expected below follow from that size.
class LoadBarTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        layers_test::WritePicture(dir.Path("bar/fill.tga"), 240, 20, 0xFF30C030u);
        Open(1024, 768);
    }
    float FillWidth(const CLoadBar& bar) { return bar.GetFill()->GetSize().x; }
};

TEST_F(LoadBarTest, FillFollowsTheProgressAndNeverExceedsTheBar) {
    CLoadBar bar("bar/fill.tga");
    EXPECT_EQ(bar.GetMax(), 1000);
    // Before the first step the fill has no width at all, not even the 20 that progress 0 gives
    // later.
    EXPECT_EQ(FillWidth(bar), 0);
    EXPECT_EQ(bar.GetFill()->GetSize().y, 20);
    EXPECT_EQ(bar.GetFill()->CDrawObject::GetPos().x, -120);    // centred

    bar.Step();
    EXPECT_FLOAT_EQ(FillWidth(bar), 200 * 0.001f + 20);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.001f);

    // The width is 200 times the progress plus 20, held between 0 and 240: 0.5 gives 120, 1.5
    // would give 320 and is cut to 240, -1 would give -180 and becomes 0. The progress itself is
    // not limited.
    struct Case {
        float fraction;
        float width, progress;
    } cases[] = {{0.5f, 120, 0.5f}, {1.0f, 220, 1.0f}, {1.5f, 240, 1.5f}, {0, 20, 0}, {-1, 0, -1}};
    for (const Case& c : cases) {
        bar.SetProgress(c.fraction);
        EXPECT_FLOAT_EQ(FillWidth(bar), c.width) << c.fraction;
        EXPECT_FLOAT_EQ(bar.GetProgress(), c.progress) << c.fraction;
    }

    // A new maximum starts again from 0; the fill shows it at the next step.
    bar.SetMax(4);
    EXPECT_EQ(bar.GetValue(), 0);
    bar.Step();
    bar.Step();
    // Two steps of four are 0.5, so 200 * 0.5 + 20 = 120.
    EXPECT_FLOAT_EQ(FillWidth(bar), 120);
    bar.Reset();
    EXPECT_EQ(FillWidth(bar), 0);
    EXPECT_EQ(bar.GetProgress(), 0);
}

TEST_F(LoadBarTest, ABarWithoutStepsStaysEmpty) {
    // A level without objects loads with a maximum of 0.
    CLoadBar bar("bar/fill.tga");
    // With a maximum of 0 there is no fraction to compute: Step and SetProgress both leave width
    // and progress at 0.
    bar.SetMax(0);
    bar.Step();
    EXPECT_EQ(FillWidth(bar), 0);
    EXPECT_EQ(bar.GetProgress(), 0);
    bar.SetProgress(0.5f);
    EXPECT_EQ(FillWidth(bar), 0);
    EXPECT_EQ(bar.GetProgress(), 0);
}

}  // namespace
