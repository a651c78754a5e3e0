/*
 * Checks a picture object and its node variants in two ways. On a recording device the tests count
 * draw calls and sprite references; on a small OpenGL device they draw and read pixels back. Both
 * fixtures write an 8 x 4 picture, red on the left and green on the right, so a pixel's colour
 * tells which part of the picture landed there. SetUp opens a scene and TearDown presents it, so
 * the test bodies draw inside one open frame. Nodes that depend on a parent are put in a CLayer,
 * whose DrawTree passes its colour and matrix down to them.
 */
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/layer.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// --- sprite references and draw calls, on the recording device ---------------

struct DrawObjectTest : RendererTest {
    void SetUp() override {
        RendererTest::SetUp();
        Open(800, 600);
        WritePicture("pic.tga", 8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; });  // left half red
        grBeginScene();
    }
    void TearDown() override {
        // The scene opened in SetUp is ended before the base fixture takes the renderer down.
        grPresent(nullptr, nullptr);
        RendererTest::TearDown();
    }
    // Flushes first, because batched geometry reaches the recorder only then, and clears the list
    // afterwards, so the next call counts only what was drawn after this one.
    int DrawsSinceLast() {
        grFlush();
        int n = int(rec->Draws().size());
        rec->ClearDraws();
        return n;
    }
};

TEST_F(DrawObjectTest, EveryHolderHoldsOneReference) {
    CDrawObject* a = new CDrawObject("pic.tga");
    CBaseSprite* sprite = a->GetSprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(a->GetSize(), vec2(8, 4));
    CDrawObject b("pic.tga");
    // Two objects built from the same file name get the same sprite pointer, so its count is 2
    // here, one for a and one for b.
    EXPECT_EQ(b.GetSprite(), sprite);    // shared by file name
    EXPECT_EQ(sprite->m_refCount, 2);
    CDrawObject* copy = new CDrawObject(*a);
    CDrawObject* clone = a->Clone();
    // The holders are now a, b, copy and clone. Copy constructor and Clone add one reference each,
    // and the three deletes below bring the count back to b's own.
    EXPECT_EQ(sprite->m_refCount, 4);
    delete a;
    delete copy;
    delete clone;
    EXPECT_EQ(sprite->m_refCount, 1);
    b.Render();
    EXPECT_EQ(DrawsSinceLast(), 1);    // the last holder still draws

    // Setting the very sprite an object holds alone keeps it alive.
    b.SetSprite(sprite);
    // With a count of 1, dropping the old reference before taking the new one would destroy the
    // sprite in the middle of the call. The count must end at 1, not 2.
    EXPECT_TRUE(g_grSpriteTable.Contains(sprite));
    EXPECT_EQ(sprite->m_refCount, 1);
    // This drops the last reference, which takes the sprite out of the table; the object's size
    // falls back to zero with it.
    b.SetSprite(nullptr);
    EXPECT_FALSE(g_grSpriteTable.Contains(sprite));
    EXPECT_EQ(b.GetSize(), vec2());
}

TEST_F(DrawObjectTest, AMissingPictureGivesANodeThatDrawsNothing) {
    CDrawObjectTransform node("missing.tga");
    EXPECT_EQ(node.GetSprite(), nullptr);
    EXPECT_EQ(node.GetSize(), vec2());
    CDrawObjectChildCut cut("missing.tga");
    EXPECT_EQ(cut.GetSize(), vec2());
    CDrawObjectVertexMod corners("missing.tga");
    corners.SetVertexOffset(0, vec2(1, 1));
    node.Draw();
    cut.Draw();
    corners.Render();
    CPointChild point;
    point.Draw();
    // One count covers all the draws above: three nodes whose file is missing and a CPointChild
    // that was given no picture.
    EXPECT_EQ(DrawsSinceLast(), 0);
}

TEST_F(DrawObjectTest, TransparencyDecidesWhetherThereIsACall) {
    CLayer layer;
    CDrawObjectChild* child = new CDrawObjectChild("pic.tga");
    CDrawObjectChildCut* cut = new CDrawObjectChildCut("pic.tga");
    layer.AddChild(child, 0);
    layer.AddChild(cut, 0);
    // Alpha 0 on the layer silences the plain child, so the single call counted below is the
    // cut-out's.
    layer.SetColor(sColor4c(255, 255, 255, 0));
    layer.DrawTree();
    // The cut-out tests its own opacity only: it still draws, transparent.
    ASSERT_EQ(DrawsSinceLast(), 1);
    // Now the roles swap: the cut-out's own opacity is 0 and the layer is opaque, so the one call
    // comes from the plain child.
    cut->SetOpacity(0);
    layer.SetColor(sColor4c(255, 255, 255, 255));
    layer.DrawTree();
    EXPECT_EQ(DrawsSinceLast(), 1);
}

TEST_F(DrawObjectTest, CopiesOfTheVariants) {
    CDrawObjectVertexMod plain("pic.tga");
    CDrawObjectVertexMod plainCopy(plain);
    EXPECT_EQ(plainCopy.GetVertexOffset(0), vec2());
    plain.SetVertexOffset(2, vec2(3, 4));
    // Corners are numbered 0 to 3. Writes to 4 and -1 are ignored, and reading corner 4 gives a
    // zero offset.
    plain.SetVertexOffset(4, vec2(9, 9));    // no such corner
    plain.SetVertexOffset(-1, vec2(9, 9));
    CDrawObjectVertexMod offsetCopy(plain);
    // Changing the original after the copy must not reach the copy, which keeps (3, 4): the
    // offsets are not shared.
    plain.SetVertexOffset(2, vec2(0, 0));
    EXPECT_EQ(offsetCopy.GetVertexOffset(2), vec2(3, 4));
    EXPECT_EQ(offsetCopy.GetVertexOffset(4), vec2());
    EXPECT_EQ(offsetCopy.GetSize(), vec2(8, 4));

    CDrawObjectChildCut cut("pic.tga");
    cut.SetSize(vec2(2, 4));
    CDrawObjectChildCut cutCopy(cut);
    // The copy keeps both sizes apart: the visible part, 2 x 4, and the whole picture, 8 x 4.
    EXPECT_EQ(cutCopy.GetSize(), vec2(2, 4));
    EXPECT_EQ(cutCopy.GetFullSize(), vec2(8, 4));
    CDrawObjectChildCut empty;
    empty.SetSprite(cut.GetSprite());
    EXPECT_EQ(empty.GetSize(), vec2(8, 4));    // an unset visible size takes the whole
    CDrawObjectVertexMod unsized;
    unsized.SetSprite(cut.GetSprite());
    EXPECT_EQ(unsized.GetSize(), vec2(8, 4));

    CDrawObjectTransform t("pic.tga");
    t.Move(vec2(5, 5));
    t.SetName("t");
    CDrawObject* c = t.Clone();
    auto* tc = dynamic_cast<CDrawObjectTransform*>(c);
    ASSERT_TRUE(tc);
    // The position is asked of ITransformable by name, since the drawable side has a position of
    // its own that Move does not set.
    EXPECT_EQ(tc->ITransformable::GetPos(), vec2(5, 5));
    EXPECT_EQ(tc->GetMatrix(), mat4());    // until it is placed in a layer
    EXPECT_EQ(tc->GetName(), "t");
    EXPECT_EQ(tc->GetRenderState(), sRenderState(4, 4, 1, 0x65));
    delete c;
}

// Uses no fixture, so no screen exists to take a size from. The colour is converted all the same:
// 0.5 * 255 = 127.5, cut to 127.
TEST(FaidTest, ARectangleMadeBeforeTheVideoModeHasNoSize) {
    CFaid faid(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(faid.GetSize(), vec2());
    EXPECT_EQ(faid.GetOwnColor().g, 127);
}

// --- pixels, on the OpenGL device ---------------------------------------------

struct DrawObjectPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        OpenGl(64, 64);
        WritePicture("pic.tga", 8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; });  // left half red
        grBeginScene();
    }
    void TearDown() override {
        grPresent(nullptr, nullptr);
        PixelTest::TearDown();
    }
};

TEST_F(DrawObjectPixels, APictureLandsOnWholePixels) {
    CDrawObject picture("pic.tga");
    // Coordinates are cut toward zero. Rounding -3.2 down to -4 would put all four rows above the
    // screen; at -3 they fall on -3 to 0. Across, the picture covers x 10 to 17.
    picture.SetPos(vec2(10.7f, -3.2f));    // drawn at (10, -3): only its last row shows
    picture.Render();
    EXPECT_EQ(At(10, 0), kRed);
    EXPECT_EQ(At(17, 0), kGreen);
    EXPECT_EQ(At(9, 0), kBlack);
    EXPECT_EQ(At(18, 0), kBlack);
    EXPECT_EQ(At(10, 1), kBlack);
}

TEST_F(DrawObjectPixels, NodesDrawUnderTheirLayersColourAndMatrix) {
    CLayer root;
    root.Move(vec2(20, 0));
    CDrawObjectChild* plain = new CDrawObjectChild("pic.tga");
    CDrawObjectTransform* moved = new CDrawObjectTransform("pic.tga");
    root.AddChild(plain, 0);
    root.AddChild(moved, 0);
    moved->Move(vec2(0, 10));
    moved->Scale(vec2(2, 1));
    // The drawable's own position is applied before the node's matrix: x = 1 * 2 + 20 = 22, and
    // the 8 pixels become 16, ending at 37.
    moved->CDrawObject::SetPos(vec2(1, 0));    // one pixel into its own space
    root.SetColor(sColor4c(255, 255, 255, 255));
    root.DrawTree();
    EXPECT_EQ(At(20, 0), kRed);      // under the layer's matrix
    EXPECT_EQ(At(19, 0), kBlack);
    EXPECT_EQ(At(22, 10), kRed);     // (1, 0) scaled by 2, then moved
    EXPECT_EQ(At(21, 10), kBlack);
    EXPECT_EQ(At(37, 10), kGreen);   // 8 wide at scale 2
    EXPECT_EQ(At(38, 10), kBlack);

    // A dimmed layer dims every picture in it.
    const sColor4c black(0, 0, 0, 255);
    // Wipes the first pass, so the pixel read below can come only from the dimmed one. Red becomes
    // 255 * 128 / 255 = 128, which is 0x80.
    grClear(nullptr, &black);
    root.SetColor(sColor4c(128, 128, 128, 255));
    root.DrawTree();
    EXPECT_TRUE(Near(At(20, 0), 0xFF800000u));
}

TEST_F(DrawObjectPixels, ACutOutShowsOnlyItsVisiblePart) {
    CDrawObjectChildCut bar("pic.tga");
    bar.SetSize(vec2(2, 4));
    bar.CDrawObject::SetPos(vec2(4, 4));
    // No layer holds this node, so the test updates its matrix itself before drawing.
    bar.UpdateMatrix();
    bar.Draw();
    // The visible 2 x 4 part covers x 4 to 5 and y 4 to 7, unscaled: squeezing the whole picture
    // into it would show green at x = 5.
    EXPECT_EQ(At(4, 4), kRed);
    EXPECT_EQ(At(5, 7), kRed);
    EXPECT_EQ(At(6, 4), kBlack);
    EXPECT_EQ(bar.GetFullSize(), vec2(8, 4));
}

TEST_F(DrawObjectPixels, MovedCornersStretchThePicture) {
    CDrawObjectVertexMod tree("pic.tga");
    tree.SetPos(vec2(8, 8));
    // The right edge goes from x = 16 to 24, so the picture is 16 wide: red over 8 to 15, green
    // over 16 to 23.
    tree.SetVertexOffset(1, vec2(8, 0));    // top-right and bottom-right out by 8
    tree.SetVertexOffset(2, vec2(8, 0));
    tree.Render();
    EXPECT_EQ(At(8, 8), kRed);
    EXPECT_EQ(At(23, 11), kGreen);
    EXPECT_EQ(At(24, 8), kBlack);
}

TEST_F(DrawObjectPixels, FadeRectanglesCoverTheScreenOrTheirRectangle) {
    CFaidChild black(0.0f, 0.0f, 0.0f, 1.0f);
    // Given no size, the rectangle takes that of the open screen.
    EXPECT_EQ(black.GetSize(), vec2(64, 64));
    CFaidChild white(sColor4c(255, 255, 255, 255));
    white.Draw();
    EXPECT_EQ(At(0, 0), kWhite);
    EXPECT_EQ(At(63, 63), kWhite);

    CLayer layer;
    layer.Move(vec2(10, 10));
    CFaidTransform* box = new CFaidTransform(1.0f, 0.0f, 0.0f, 1.0f);
    layer.AddChild(box, 0);
    // Layer offset 10 plus own position 2 puts the 4 x 4 box on pixels 12 to 15.
    box->CFaid::SetPos(vec2(2, 2));
    box->SetSize(vec2(4, 4));
    layer.SetColor(sColor4c(255, 255, 255, 128));    // half transparent over white
    layer.DrawTree();
    // Red stays 255 while green and blue keep 127/255 of the white below, about 0x7F; Near leaves
    // room for rounding.
    EXPECT_TRUE(Near(At(12, 12), 0xFFFF7F7Fu));
    EXPECT_TRUE(Near(At(15, 15), 0xFFFF7F7Fu));
    EXPECT_EQ(At(16, 16), kWhite);
    EXPECT_EQ(At(11, 11), kWhite);
}

// The screen cover stays in the scene at opacity 0 after every fade: a
// clear rectangle must cost no blended fill of the screen.
TEST_F(DrawObjectPixels, AClearFadeRectangleSendsNothingToTheRenderer) {
    struct Case {
        // Either alpha being 0 is enough to skip the rectangle, while an alpha of 1 still sends
        // its four corners.
        int ownAlpha, layerAlpha;
        int vertices;
    } cases[] = {{0, 255, 0}, {255, 0, 0}, {1, 255, 4}, {255, 255, 4}};
    for (const Case& c : cases) {
        CLayer layer;
        CFaidChild* cover = new CFaidChild(sColor4c(0, 0, 0, c.ownAlpha));
        layer.AddChild(cover, 0);
        layer.SetColor(sColor4c(255, 255, 255, c.layerAlpha));
        // Empties the batch first, so the difference taken below holds this tree's vertices alone.
        // It is read before the next flush sends them off.
        grFlush();
        const int before = g_grRenderBatch.vertexCount;
        layer.DrawTree();
        EXPECT_EQ(g_grRenderBatch.vertexCount - before, c.vertices) << c.ownAlpha << " in " << c.layerAlpha;
        grFlush();
    }
}

}  // namespace
