/*
 * Checks three ways of drawing more than one plain picture: a mesh of movable points, a frame
 * tiled from nine part pictures, and a rectangle cut out of an atlas. The first fixture records
 * draw calls, so its tests can compare vertices, tile lists and sprite reference counts; the
 * second draws on OpenGL and reads pixels. Frame tests write their part pictures first, because a
 * frame loads them and lays out its tiles when it is constructed. A part's name leads to its file
 * and its colour, which lets a test tell from a tile or a pixel which part was used.
 */
#include "framework/draw_variants.h"
#include "framework/layer.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {


// The order runs row by row through a 3 x 3 frame, and the index into it also picks the part's
// colour.
const char* const kParts[] = {"top_left", "top",         "top_right", "left",        "center",
                              "right",    "bottom_left", "bottom",    "bottom_right"};
// A colour of its own for each part.
uint32_t PartColour(const std::string& part) {
    // Red rises from 20 to 220 and green falls from 250 to 50, so both stay within a byte and no
    // two parts match. For "center", i = 4 gives red 120 and green 150, hence 0xFF789640.
    for (int i = 0; i < 9; ++i)
        if (part == kParts[i]) return 0xFF000000u | uint32_t(20 + 25 * i) << 16 | uint32_t(250 - 25 * i) << 8 | 0x40;
    // An unknown name gives 0, which has alpha 0 and so equals no part's colour.
    return 0;
}
// The file names must be the part names themselves, since the frames under test put those names in
// place of "%s".
void WriteParts(const std::string& folder, int size) {
    for (const char* part : kParts) WritePicture(folder + "/" + part + ".tga", size, size, PartColour(part));
}

// The part name of a tile: its file between the last '/' and the '.'.
std::string PartOf(const CDrawRepeat::STile& t) {
    // A tile can exist without a sprite when its picture was not found; "-" keeps its place in the
    // list.
    if (!t.sprite) return "-";
    std::string key = grGetSpriteKey(t.sprite);
    // Without a '/' in the key, rfind gives npos, and npos + 1 wraps to 0, so the whole key is
    // kept.
    key = key.substr(key.rfind('/') + 1);
    return key.substr(0, key.find('.'));
}

std::vector<std::string> Parts(const CDrawRepeat& frame) {
    std::vector<std::string> parts;
    for (const CDrawRepeat::STile& t : frame.GetTiles()) parts.push_back(PartOf(t));
    return parts;
}

struct VariantsTest : RendererTest {
    void SetUp() override {
        RendererTest::SetUp();
        Open(800, 600);
        grBeginScene();
        // Drops anything recorded while the scene was opened, so the tests count from zero.
        rec->ClearDraws();
    }
    void TearDown() override {
        grPresent(nullptr, nullptr);
        RendererTest::TearDown();
    }
    // Flushes so that batched draws are recorded, then copies the list before clearing it; the
    // copy stays valid while the test goes on drawing.
    std::vector<plat::RecordingDevice::Draw> Draws() {
        grFlush();
        auto draws = rec->Draws();
        rec->ClearDraws();
        return draws;
    }
};

// --- mesh ------------------------------------------------------------------------

TEST_F(VariantsTest, AMeshIsOneStripOfItsGridJoinedByRepeatedPoints) {
    CDrawMeshObject mesh(grCreateSprite(100, 50, "water.png", nullptr), 2, 2);
    EXPECT_EQ(mesh.GetBasePoint(0, 1), vec2(0, 50));
    EXPECT_EQ(mesh.GetBasePoint(1, 0), vec2(100, 0));
    mesh.SetColor(sColor4c(255, 0, 0, 255));
    mesh.Render();
    // The strip runs down the rows, taking the left and then the right point of each: (0,0),
    // (100,0), (0,50), (100,50). The first point is repeated in front and the last one twice
    // behind, which makes 7. Repeated points give triangles without area, which is how one strip
    // can pass from one pair of columns to the next.
    const std::vector<vec2> want = {{0, 0}, {0, 0}, {100, 0}, {0, 50}, {100, 50}, {100, 50}, {100, 50}};
    EXPECT_EQ(mesh.GetVertices(), want);
    EXPECT_EQ(mesh.GetUvs()[4], vec2(1, 1));
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, plat::PrimitiveType::TriangleStrip);
    ASSERT_EQ(draws[0].vertices.size(), 7u);
    EXPECT_EQ(draws[0].vertices[2].diffuse, 0xFFFF0000u);

    // A moved point and a moved mesh show at the next draw; a colour change
    // alone does not rebuild.
    mesh.SetPointOffset(1, 1, vec2(5, 5));
    mesh.SetPos(vec2(10, 20));
    mesh.SetColor(sColor4c(0, 255, 0, 255));
    // The setters leave the built vertices alone until Render, but GetPointPos answers at once:
    // base (100, 50) + position (10, 20) + offset (5, 5) = (115, 75).
    EXPECT_EQ(mesh.GetVertices().back(), vec2(100, 50));
    EXPECT_EQ(mesh.GetPointPos(1, 1), vec2(115, 75));
    mesh.Render();
    EXPECT_EQ(mesh.GetVertices().back(), vec2(115, 75));
    // Moving a point does not move its texture coordinate, which is what stretches the picture.
    EXPECT_EQ(mesh.GetUvs().back(), vec2(1, 1));
    mesh.SetColor(sColor4c(0, 0, 255, 255));
    mesh.Render();
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFF00FF00u);
    // The blue set after the last rebuild is not in the vertices, so the second draw is still
    // green.
    EXPECT_EQ(draws[1].vertices[0].diffuse, 0xFF00FF00u);

    // Takes a position on the screen and stores the offset that leads there: (7, 21) - position
    // (10, 20) - base (0, 0) = (-3, 1).
    mesh.SetPointPos(0, 0, vec2(7, 21));
    EXPECT_EQ(mesh.GetPointOffset(0, 0), vec2(-3, 1));
}

TEST_F(VariantsTest, MeshGridSizes) {
    CDrawMeshObject odd(grCreateSprite(99, 10, "odd.png", nullptr), 3, 2);
    EXPECT_EQ(odd.GetBasePoint(1, 0).x, 49);    // 49.5 cut
    // The last column lies at 99, not at 2 * 49 = 98: the cut applies to each point's position and
    // not to the step, so the error does not add up.
    EXPECT_EQ(odd.GetBasePoint(2, 1), vec2(99, 10));
    odd.UpdateMesh();
    // Columns - 1 passes of two points per row plus two repeats, and one more point at the end: 2
    // * (2 * 2 + 2) + 1 = 13.
    EXPECT_EQ(odd.GetVertices().size(), size_t(2 * (2 * 2 + 2) + 1));

    CDrawMeshObject big(grCreateSprite(64, 64, "big.png", nullptr), 10, 50);
    big.UpdateMesh();
    EXPECT_EQ(big.GetVertices().size(), size_t(9 * (2 * 50 + 2) + 1));

    // Fewer than two points a side count as two.
    CDrawMeshObject thin(grCreateSprite(64, 64, "thin.png", nullptr), 1, 0);
    EXPECT_EQ(thin.GetColumns(), 2);
    EXPECT_EQ(thin.GetRows(), 2);
    EXPECT_EQ(thin.GetBasePoint(1, 1), vec2(64, 64));
    // Points outside the grid are neither read nor written.
    thin.SetPointOffset(2, 0, vec2(1, 1));
    thin.SetPointPos(-1, 0, vec2(1, 1));
    EXPECT_EQ(thin.GetPointOffset(2, 0), vec2());

    // A mesh built without a sprite has no size to spread its points over, so Render builds no
    // vertices and makes no call.
    CDrawMeshObject none(4, 4);
    none.Render();
    EXPECT_TRUE(none.GetVertices().empty());
    EXPECT_TRUE(Draws().empty());
}

TEST_F(VariantsTest, MeshCopiesShareTheSprite) {
    CBaseSprite* sprite = grCreateSprite(16, 16, "shared.png", nullptr);
    auto* node = new CDrawMeshChild(sprite, 2, 3);
    node->SetPointOffset(1, 2, vec2(4, 4));
    std::unique_ptr<CDrawObject> clone(node->Clone());
    // The mesh took over the reference made by grCreateSprite, and the clone added its own.
    EXPECT_EQ(sprite->m_refCount, 2);
    auto* copy = dynamic_cast<CDrawMeshChild*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPointOffset(1, 2), vec2(4, 4));
    CLayer layer;
    layer.AddChild(node, 0);
    layer.DrawTree();
    EXPECT_EQ(Draws().size(), 1u);
    // Only the clone goes; the node in the layer still holds the remaining reference.
    clone.reset();
    EXPECT_EQ(sprite->m_refCount, 1);
}

// --- nine-part frame -------------------------------------------------------------

TEST_F(VariantsTest, FramesAreLaidOutFromTheTopLeftPartsSize) {
    WriteParts("frame", 32);
    struct Case {
        vec2 asked, covered;
        std::vector<std::string> parts;
    };
    // The covered size is the asked one rounded up to whole tiles of 32: 100 x 40 takes 4 x 2
    // tiles, so 128 x 64. Zero or less on one side gives no tiles there, yet the other side is
    // still rounded.
    const Case cases[] = {
        {{100, 40},
         {128, 64},
         {"top_left", "top", "top", "top_right", "bottom_left", "bottom", "bottom", "bottom_right"}},
        {{20, 32}, {32, 32}, {"top_left"}},
        {{32, 1}, {32, 32}, {"top_left"}},
        {{0, 40}, {0, 64}, {}},
        {{40, 0}, {64, 0}, {}},
        {{-10, 40}, {0, 64}, {}},
        {{70, 100},
         {96, 128},
         {"top_left", "top", "top_right", "left", "center", "right", "left", "center", "right", "bottom_left",
          "bottom", "bottom_right"}},
        // One column gives left parts only, one row top parts only.
        {{10, 80}, {32, 96}, {"top_left", "left", "bottom_left"}},
        {{80, 10}, {96, 32}, {"top_left", "top", "top_right"}},
    };
    for (const Case& c : cases) {
        CDrawRepeat frame("frame/%s.tga", c.asked);
        EXPECT_EQ(frame.GetSize(), c.covered) << c.asked.x << "x" << c.asked.y;
        EXPECT_EQ(Parts(frame), c.parts) << c.asked.x << "x" << c.asked.y;
        // Only the 70 x 100 case has 12 tiles, 3 across and 4 down. The last one sits at column 2,
        // row 3: (2 * 32, 3 * 32).
        if (frame.GetTiles().size() == 12) {
            EXPECT_EQ(frame.GetTiles()[11].offset, vec2(64, 96));
        }
    }
    // Every tile released: no picture is left in the sprite table.
    for (const char* part : kParts) EXPECT_FALSE(g_grSpriteTable.Find((std::string("frame/") + part + ".tga").c_str()));
}

TEST_F(VariantsTest, FrameNamesAndMissingParts) {
    WriteParts("frame", 16);
    // The format is data: only its "%s" is replaced.
    WritePicture("frame/top_left%d%n.tga", 16, 16, 0xFFFFFFFFu);
    // Handed to a printf-style call, "%d" and "%n" would be read as conversions with no arguments
    // behind them. They must come through unchanged.
    CDrawRepeat odd("frame/%s%d%n.tga", vec2(16, 16));
    EXPECT_EQ(odd.PartName("top"), "frame/top%d%n.tga");
    EXPECT_EQ(Parts(odd), std::vector<std::string>{"top_left%d%n"});

    // Without a top_left nothing can be laid out: no tiles, the size as asked.
    CDrawRepeat missing("nowhere/%s.tga", vec2(50, 50));
    EXPECT_TRUE(missing.GetTiles().empty());
    EXPECT_EQ(missing.GetSize(), vec2(50, 50));
    missing.Render();

    // A missing part gives a tile that draws nothing.
    ASSERT_EQ(std::remove("frame/top.tga"), 0);
    // 48 x 16 is three tiles in one row, so the deleted "top" falls in the middle. The gap keeps
    // its width and "top_right" stays the third tile.
    CDrawRepeat gap("frame/%s.tga", vec2(48, 16));
    EXPECT_EQ(Parts(gap), (std::vector<std::string>{"top_left", "-", "top_right"}));
    gap.Render();
    // Counts everything since SetUp, so it also shows that rendering the frame without tiles made
    // no call.
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(VariantsTest, FrameCopiesHoldReferencesOfTheirOwn) {
    WriteParts("frame", 16);
    // 40 x 20 in tiles of 16 rounds up to 3 x 2, the six draws expected at the end.
    auto* frame = new CDrawRepeatTransform("frame/%s.tga", vec2(40, 20));
    frame->SetPos(vec2(5, 6));
    frame->SetName("balloon");
    CBaseSprite* corner = frame->GetTiles()[0].sprite;
    ASSERT_TRUE(corner);
    // The top left picture is used by one tile, and measuring it for the layout must leave no
    // reference behind.
    EXPECT_EQ(corner->m_refCount, 1);
    std::unique_ptr<CDrawObject> clone(frame->Clone());
    auto* copy = dynamic_cast<CDrawRepeatTransform*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetTiles().size(), frame->GetTiles().size());
    EXPECT_EQ(copy->GetTiles()[0].sprite, corner);
    EXPECT_EQ(corner->m_refCount, 2);
    EXPECT_EQ(copy->CDrawRepeat::GetPos(), vec2(5, 6));
    EXPECT_EQ(copy->GetName(), "balloon");
    // The pictures belong to the tiles; the sprite of the base object stays unset.
    EXPECT_EQ(copy->GetSprite(), nullptr);
    delete frame;
    EXPECT_EQ(corner->m_refCount, 1);

    // Own opacity 0 draws nothing; a transparent layer draws transparent.
    copy->SetOpacity(0);
    copy->Render();
    EXPECT_TRUE(Draws().empty());
    copy->SetOpacity(1);
    copy->SetParentColor(sColor4c(255, 255, 255, 0));
    copy->Render();
    EXPECT_EQ(Draws().size(), 6u);
}

// --- atlas rectangles ---------------------------------------------------------------

TEST_F(VariantsTest, AnAtlasRectangleIsCopiedUnscaledToThePositionPlusItsOffset) {
    WritePicture("atlas.tga", 128, 64, 0xFFFFFFFFu);
    CBaseSprite* atlas = grLoadSprite("atlas.tga", nullptr);
    ASSERT_TRUE(atlas);
    // The object takes over the reference it is given, so the test adds one for it and keeps its
    // own until the release at the end.
    CDrawObjectAtlas piece(grSpriteAddRef(atlas), vec2(64, 0), vec2(32, 48), vec2(3, 4));
    piece.SetPos(vec2(10.9f, 10.2f));
    piece.Render();
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Gathers the bounding box of the drawn vertices, so the check does not depend on their order
    // or on how many make up the rectangle.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, u1 = -1e9f;
    for (const sVertexXYZDST2& v : draws[0].vertices) {
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
    }
    // The position is cut to whole pixels, then the offset is added: 10 + 3 = 13 across and 10 + 4
    // = 14 down.
    EXPECT_EQ(x0, 13);
    EXPECT_EQ(y0, 14);
    EXPECT_EQ(x1 - x0, 32);
    EXPECT_EQ(y1 - y0, 48);
    EXPECT_FLOAT_EQ(u1 - u0, 0.25f);    // a quarter of the 128 wide picture
    EXPECT_EQ(piece.GetRectSize(), vec2(32, 48));
    EXPECT_EQ(piece.GetSourcePos(), vec2(3, 4));
    EXPECT_EQ(piece.GetSize(), vec2());

    piece.SetOpacity(0);
    piece.Render();
    EXPECT_TRUE(Draws().empty());
    grReleaseSprite(atlas);
}

TEST_F(VariantsTest, AtlasClonesKeepTheCountsRight) {
    WritePicture("atlas.tga", 64, 64, 0xFFFFFFFFu);
    CBaseSprite* atlas = grLoadSprite("atlas.tga", nullptr);
    ASSERT_TRUE(atlas);
    const int before = atlas->m_refCount;
    {
        CDrawObjectAtlas plain(grSpriteAddRef(atlas), vec2(), vec2(8, 8), vec2());
        std::unique_ptr<CDrawObject> c1(plain.Clone());
        auto* node = new CDrawObjectAtlasChildTransform(grSpriteAddRef(atlas), vec2(), vec2(8, 8), vec2());
        node->Move(vec2(100, 0));
        node->SetName("cloud");
        std::unique_ptr<CDrawObject> c2(node->Clone());
        // The four new holders are plain, its clone c1, node and its clone c2.
        EXPECT_EQ(atlas->m_refCount, before + 4);
        auto* t = dynamic_cast<CDrawObjectAtlasChildTransform*>(c2.get());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetName(), "cloud");
        EXPECT_EQ(t->ITransformable::GetPos(), vec2(100, 0));
        EXPECT_EQ(t->GetAtlasSprite(), atlas);
        EXPECT_TRUE(dynamic_cast<CDrawObjectAtlas*>(c1.get()));
        // The node was never put in a layer, so it is deleted by hand. The others go at the end of
        // the block, before the count is compared again.
        delete node;
    }
    EXPECT_EQ(atlas->m_refCount, before);
    grReleaseSprite(atlas);
}

// --- pixels, on the OpenGL device --------------------------------------------------

struct VariantPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        OpenGl(128, 128);
        grBeginScene();
    }
    void TearDown() override {
        grPresent(nullptr, nullptr);
        PixelTest::TearDown();
    }
};

const uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
               kWhite = 0xFFFFFFFFu;

TEST_F(VariantPixels, NinePartFramesAtSeveralSizes) {
    WriteParts("frame", 8);
    struct Case {
        vec2 pos, size;
        // The part expected at each tile (row by row), or the empty list.
        std::vector<std::vector<const char*>> rows;
    };
    // With 8 pixel parts, 20 x 9 becomes 3 x 2 tiles and 8 x 30 becomes 1 x 4, so single columns
    // and full grids are both seen.
    const Case cases[] = {
        {{0, 0}, {8, 8}, {{"top_left"}}},
        {{16, 0}, {20, 9}, {{"top_left", "top", "top_right"}, {"bottom_left", "bottom", "bottom_right"}}},
        {{0, 32},
         {40, 24},
         {{"top_left", "top", "top", "top", "top_right"},
          {"left", "center", "center", "center", "right"},
          {"bottom_left", "bottom", "bottom", "bottom", "bottom_right"}}},
        {{64, 0}, {8, 30}, {{"top_left"}, {"left"}, {"left"}, {"bottom_left"}}},
    };
    for (const Case& c : cases) {
        const sColor4c black(0, 0, 0, 255);
        // The cases share one screen. Without the clear, pixels left by an earlier frame could
        // upset the black checks outside this one.
        grClear(nullptr, &black);
        CDrawRepeat frame("frame/%s.tga", c.size);
        frame.SetPos(c.pos);
        frame.Render();
        const int rows = int(c.rows.size()), cols = int(c.rows[0].size());
        EXPECT_EQ(frame.GetSize(), vec2(float(8 * cols), float(8 * rows)));
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                const int x = int(c.pos.x) + 8 * col, y = int(c.pos.y) + 8 * r;
                const uint32_t want = PartColour(c.rows[r][col]);
                EXPECT_EQ(At(x, y), want) << c.size.x << "x" << c.size.y << " tile " << r << "," << col;
                // Testing the first and the last pixel of a tile catches a shift or a wrong scale
                // by a single pixel.
                EXPECT_EQ(At(x + 7, y + 7), want) << c.size.x << "x" << c.size.y << " tile " << r << "," << col;
            }
        EXPECT_EQ(At(int(c.pos.x) + 8 * cols, int(c.pos.y)), kBlack);
        EXPECT_EQ(At(int(c.pos.x), int(c.pos.y) + 8 * rows), kBlack);
    }
}

TEST_F(VariantPixels, AFrameNodeFollowsItsTransformAndColour) {
    WriteParts("frame", 8);
    for (const char* part : kParts) WritePicture(std::string("white/") + part + ".tga", 8, 8, kWhite);
    CLayer layer;
    // White parts take on the layer's colour exactly, so red pixels show that the colour reached
    // the tiles. The 16 x 8 frame doubles to 32 x 16 and covers x 20 to 51, y 20 to 35.
    auto* frame = new CDrawRepeatTransform("white/%s.tga", vec2(16, 8));
    layer.AddChild(frame, 0);
    frame->Move(vec2(20, 20));
    frame->Scale(vec2(2, 2));
    layer.SetColor(sColor4c(255, 0, 0, 255));
    layer.DrawTree();
    EXPECT_EQ(At(20, 20), kRed);
    EXPECT_EQ(At(51, 35), kRed);
    EXPECT_EQ(At(52, 20), kBlack);
    EXPECT_EQ(At(19, 20), kBlack);
}

TEST_F(VariantPixels, AMeshStretchesThePictureWithItsPoints) {
    // Left half red, right half green.
    WritePicture("mesh.tga", 16, 16, [](int x, int) { return x < 8 ? kRed : kGreen; });
    // Three columns over 16 pixels put the middle one at 8, exactly on the border of red and
    // green, so moving it moves the border.
    CDrawMeshObject mesh(grLoadSprite("mesh.tga", nullptr), 3, 2);
    mesh.SetPos(vec2(10, 10));
    mesh.SetRenderState(sRenderState(2, 2, 1, 0x65));
    // The middle column to x = 12 (from 8), the right one to 32 (from 16).
    mesh.SetPointOffset(1, 0, vec2(4, 0));
    mesh.SetPointOffset(1, 1, vec2(4, 0));
    mesh.SetPointOffset(2, 0, vec2(16, 0));
    mesh.SetPointOffset(2, 1, vec2(16, 0));
    mesh.Render();
    // With the mesh at x = 10, red covers 10 to 21 and green 22 to 41. The rows were not stretched
    // and end at 25.
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(20, 25), kRed);    // the red half over 12 pixels
    EXPECT_EQ(At(23, 12), kGreen);
    EXPECT_EQ(At(41, 25), kGreen);  // the green half over 20
    EXPECT_EQ(At(42, 12), kBlack);
    EXPECT_EQ(At(20, 26), kBlack);
    EXPECT_EQ(At(9, 12), kBlack);
}

TEST_F(VariantPixels, AnAtlasNodeShowsOnlyItsRectangle) {
    // Four 16 x 16 cells: red, green / blue, white.
    WritePicture("atlas.tga", 32, 32,
                 [](int x, int y) { return y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite); });
    CLayer layer;
    layer.Move(vec2(40, 0));
    // Each node loads the picture for itself and so has a reference of its own to give up.
    auto* piece =
        new CDrawObjectAtlasChildTransform(grLoadSprite("atlas.tga", nullptr), vec2(16, 16), vec2(16, 16), vec2(3, 4));
    auto* plain =
        new CDrawObjectAtlasChild(grLoadSprite("atlas.tga", nullptr), vec2(16, 0), vec2(16, 16), vec2());
    layer.AddChild(piece, 0);
    layer.AddChild(plain, 0);
    piece->Move(vec2(10, 10));
    plain->SetPos(vec2(0, 50));
    layer.DrawTree();
    // The 16 x 16 cell covers x 53 to 68 and y 14 to 29. Black just outside shows that neither the
    // neighbouring cells nor the rest of the atlas is drawn.
    EXPECT_EQ(At(53, 14), kWhite);    // layer 40 + node 10 + offset 3
    EXPECT_EQ(At(68, 29), kWhite);
    EXPECT_EQ(At(52, 14), kBlack);
    EXPECT_EQ(At(69, 29), kBlack);
    EXPECT_EQ(At(53, 30), kBlack);
    EXPECT_EQ(At(40, 50), kGreen);
    EXPECT_EQ(At(55, 65), kGreen);
    EXPECT_EQ(At(56, 50), kBlack);
}

}  // namespace
