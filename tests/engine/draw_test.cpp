// The plain drawing operations on the recording device: rectangles, lines,
// points, outlines, meshes and texture quads call by call, their states,
// the corner colour weights, and that nothing is drawn outside a frame.

#include <functional>

#include "tests/engine/draw_fixture.h"

namespace {

using Lines = std::vector<std::string>;
// Passed by address wherever a call wants a state but the test checks geometry, colours or the
// number of draws instead of the state itself.
const sRenderState kSprite(4, 4, 1, 0x65);

// An alpha below 0xFF must select alphaOp0 3 and an opaque colour 1, with the rest of the state
// equal in each case. The last case, alpha 0, still has to yield a quad: a fully transparent fill
// is not skipped.
TEST_F(DrawTest, FillRectBlendsOnlyByAnAlphaBelowOpaque) {
    struct Case {
        uint32_t colour;
        int alphaOp;
    };
    for (const Case& c : {Case{0x80FF0000u, 3}, Case{0xFF00FF00u, 1}, Case{0x00000000u, 3}}) {
        SCOPED_TRACE(c.colour);
        grFillRect(10, 20, 30.5f, 40, c.colour);
        // This refers to the pending batch, so the state is checked before Quads() flushes it.
        const sRenderState& s = g_grRenderBatch.state;
        EXPECT_EQ(s.alphaOp0, c.alphaOp);
        EXPECT_EQ(s.colorOp0, 3);
        EXPECT_EQ(s.colorOp1, 1);
        EXPECT_EQ(s.blend, 0x65);
        EXPECT_EQ(s.writeMask, 0xF);
        EXPECT_EQ(s.addressU0, g_grDefaultAddressModes[0]);
        EXPECT_EQ(g_grRenderBatch.texture0, nullptr);
        // Quads() also clears the recorded draws, so each pass of the loop counts its own
        // rectangle alone.
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        const auto& q = quads[0];
        EXPECT_EQ(Xyuv(q[0]), (std::vector<float>{10, 20, 0, 0}));
        // The right edge at 30.5 must arrive as given: positions are not rounded to whole pixels.
        EXPECT_EQ(Xyuv(q[1]), (std::vector<float>{30.5f, 20, 0, 0}));
        EXPECT_EQ(Xyuv(q[2]), (std::vector<float>{10, 40, 0, 0}));
        EXPECT_EQ(Xyuv(q[3]), (std::vector<float>{30.5f, 40, 0, 0}));
        for (const auto& v : q) {
            EXPECT_EQ(v.diffuse, c.colour);
            EXPECT_EQ(v.specular, 0u);
            EXPECT_EQ(v.z, 0.5f);
        }
    }
}

TEST_F(DrawTest, FillRectExKeepsTheGivenStateAndSpecular) {
    // A state that differs from the one grFillRect builds, in its write mask (8 instead of 0xF) as
    // well as its constructor values, so a call that put its own defaults in place of the caller's
    // would fail the comparison.
    sRenderState alphaOnly(3, 3, 1, 0x12);
    alphaOnly.writeMask = 8;
    grFillRectEx(&alphaOnly, 0, 0, 64, 32, 0x00FF0000u, 0x00010203u);
    EXPECT_EQ(g_grRenderBatch.state, alphaOnly);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0][3].specular, 0x00010203u);
    EXPECT_EQ(quads[0][3].diffuse, 0x00FF0000u);
}

TEST_F(DrawTest, LinesPointsAndOutlinesGoAsTheirPrimitives) {
    grDrawLine(1, 2, 30, 40, 0xFFFFFFFFu);
    grDrawLine(5, 5, 6, 6, 0xFFFFFFFFu);  // joins the first
    grDrawPoint(7, 8, 0x80FFFFFFu);
    grFlush();
    // The two numbers are the first vertex and the primitive count. The joined lines fill vertices
    // 0 to 3 as two primitives, so the point starts at vertex 4; the change of primitive type is
    // what splits the draws.
    EXPECT_EQ(Calls(0, {"DrawPrimitive"}), (Lines{"DrawPrimitive LineList 0 2", "DrawPrimitive PointList 4 1"}));
    ASSERT_EQ(rec->Draws().size(), 2u);
    EXPECT_EQ(rec->Draws()[0].vertices[1].x, 30.0f);
    EXPECT_EQ(rec->Draws()[0].vertices[1].y, 40.0f);
    EXPECT_EQ(rec->Draws()[1].vertices[0].diffuse, 0x80FFFFFFu);
    // Clearing the recorder does not rewind the vertex buffer. Five vertices are used by now,
    // which is why the outline below starts at vertex 5.
    rec->ClearCalls();
    rec->ClearDraws();

    // The outline is sent at once, without waiting for a flush.
    grDrawFrame(10, 20, 50, 60, 0xFF00FF00u);
    EXPECT_EQ(Calls(0, {"DrawPrimitive"}), Lines{"DrawPrimitive LineStrip 5 4"});
    ASSERT_EQ(rec->Draws().size(), 1u);
    std::vector<std::vector<float>> corners;
    for (const auto& v : rec->Draws()[0].vertices) corners.push_back({v.x, v.y});
    // Four line segments need five vertices: the strip returns to its first corner to close the
    // outline.
    EXPECT_EQ(corners, (std::vector<std::vector<float>>{{10, 20}, {50, 20}, {50, 60}, {10, 60}, {10, 20}}));
    // A second outline is not joined to the first strip.
    grDrawFrame(0, 0, 1, 1, 0xFF00FF00u);
    // The draws were not cleared in between, so 2 means the first outline plus a separate one for
    // the second.
    EXPECT_EQ(rec->Draws().size(), 2u);
}

TEST_F(DrawTest, NothingIsDrawnOutsideAFrame) {
    CBaseTexture* t = SolidTexture(4, 4, ~0u);
    const uint32_t c[4] = {~0u, ~0u, ~0u, ~0u};
    const float pos[6] = {0, 0, 10, 0, 0, 10};
    const uint16_t idx[3] = {0, 1, 2};
    grEndScene();
    // Cleared after the texture is made and the scene ended, so device calls from that preparation
    // are not counted below.
    rec->ClearCalls();
    grFillRect(0, 0, 8, 8, ~0u);
    grFillRectEx(&kSprite, 0, 0, 8, 8, ~0u, 0);
    grDrawLine(0, 0, 8, 8, ~0u);
    grDrawPoint(1, 1, ~0u);
    grDrawFrame(0, 0, 8, 8, ~0u);
    grDrawMesh(&kSprite, 3, pos, nullptr, 1, idx);
    // Without indexes the vertices are taken as a strip, a different path from the indexed call
    // above, and it needs the same refusal.
    grDrawMesh(&kSprite, 3, pos, nullptr, 1, nullptr);
    grDrawTextureRect(&kSprite, 0, 0, 8, 8, t, 0, 0, 4, 4, c, c);
    grDrawTextureQuad2(&kSprite, 0, 0, 8, 8, t, 0, 0, 4, 4, t, 0, 0, 1, 1, c, c);
    // The flush would bring out anything the calls had merely queued. Lock is in the list below as
    // well, so not even vertices may be written outside a frame.
    grFlush();
    EXPECT_TRUE(Calls(0, {"Lock", "DrawPrimitive", "DrawIndexedPrimitive"}).empty());
    t->Release();
}

TEST_F(DrawTest, CornerColoursAreWeightedInStepsOf256) {
    const uint32_t in[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0x80808000u};
    struct Case {
        const char* name;
        float x0, y0, x1, y1, X, Y, W, H;
        uint32_t want[4];
    };
    // In the last case the right point, x = 3, weighs 3 * 256 / 512 = 1.5 steps, which rounds to
    // even as 2. Red becomes 255 * 2 / 256, cut to 1, and alpha 255 * 254 / 256, cut to 253,
    // giving 0xFD0100FF.
    const Case cases[] = {
        {"the corners themselves", 0, 0, 64, 32, 0, 0, 64, 32, {in[0], in[1], in[2], in[3]}},
        // (255 + 0 + 0 + 128) / 4 and so on, each sum shifted down.
        {"the centre is the mean, rounded down", 32, 16, 32, 16, 0, 0, 64, 32,
         {0x5F5F5FBFu, 0x5F5F5FBFu, 0x5F5F5FBFu, 0x5F5F5FBFu}},
        // Along the top edge a quarter of the way: 3/4 of in0 and 1/4 of in1.
        {"a quarter along the top", 16, 0, 16, 0, 0, 0, 64, 32,
         {0xBF3F00FFu, 0xBF3F00FFu, 0x00000000u, 0x00000000u}},
        // Offset rectangles weigh from their own origin.
        {"an offset rectangle", 110, 50, 174, 82, 110, 50, 64, 32, {in[0], in[1], in[2], in[3]}},
        // x - X = 1 of 512 is half a step: it rounds to even, 0.
        {"half steps round to even", 1, 0, 3, 0, 0, 0, 512, 32, {in[0], 0xFD0100FFu, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t out[4] = {};
        // The points to colour come first and the rectangle that carries the colours of in comes
        // after out. Both colour arrays run top-left, top-right, bottom-right, bottom-left.
        grInterpolateCorners(c.x0, c.y0, c.x1, c.y1, out, c.X, c.Y, c.W, c.H, in);
        // Points on the top edge: only out0 and out1 are meaningful there
        // when y0 == y1 == Y; the bottom ones repeat them.
        if (c.y0 == c.y1 && c.y0 == c.Y) {
            EXPECT_EQ(out[0], c.want[0]) << std::hex << out[0];
            EXPECT_EQ(out[1], c.want[1]) << std::hex << out[1];
        } else {
            // The centre case comes here too: its y0 and y1 are equal but differ from Y, so all
            // four results are compared.
            for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.want[k]) << k << " " << std::hex << out[k];
        }
    }
}

TEST_F(DrawTest, IndexedMeshesAreExpandedAndSplitWhereTheBatchEnds) {
    const float pos[8] = {0, 0, 10, 0, 0, 10, 10, 10};
    const uint32_t colours[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    grDrawMesh(&kSprite, 4, pos, colours, 2, idx);
    grFlush();
    ASSERT_EQ(rec->Draws().size(), 1u);
    const auto& d = rec->Draws()[0];
    EXPECT_EQ(d.type, plat::PrimitiveType::TriangleList);
    EXPECT_EQ(d.primitives, 2);
    ASSERT_EQ(d.vertices.size(), 6u);
    // The vertices follow the index order, so the shared corners 1 and 2 each appear twice, with
    // their own position and colour each time.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(d.vertices[i].x, pos[2 * idx[i]]);
        EXPECT_EQ(d.vertices[i].y, pos[2 * idx[i] + 1]);
        EXPECT_EQ(d.vertices[i].diffuse, colours[idx[i]]);
    }
    rec->ClearDraws();

    // 700 triangles do not fit one batch: they arrive whole, in pieces.
    std::vector<uint16_t> many(3 * 700);
    // The remainder keeps every index within the four vertices; 2,100 indexes then make 700
    // triangles out of the same small array.
    for (size_t i = 0; i < many.size(); ++i) many[i] = uint16_t(i % 4);
    grDrawMesh(&kSprite, 4, pos, nullptr, 700, many.data());
    grFlush();
    // Summed over the draws because the size of each piece is left open: the test asks for at
    // least two pieces and for no triangle lost or repeated in number at the cuts.
    int triangles = 0;
    for (const auto& draw : rec->Draws()) {
        triangles += draw.primitives;
        for (const auto& v : draw.vertices) EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);  // no colours: white
    }
    EXPECT_EQ(triangles, 700);
    EXPECT_GE(rec->Draws().size(), 2u);
}

TEST_F(DrawTest, MeshesThatCannotBeDrawnDrawNothing) {
    // Sized for the largest case, 2,049 vertices of two floats, so the array covers the vertex
    // count of each case.
    std::vector<float> pos(2 * 2049, 1.0f);
    // With 3 vertices the valid indexes are 0 to 2, so 3 is the first one outside.
    const uint16_t outside[3] = {0, 1, 3};
    struct Case {
        const char* name;
        int nVerts, nTris;
        const uint16_t* idx;
    };
    const Case cases[] = {
        {"an index past the vertices", 3, 1, outside},
        {"no triangles", 3, 0, outside},
        {"a strip of two vertices", 2, 0, nullptr},
        {"a strip longer than the batch", 2049, 1, nullptr},
        {"a strip of more triangles than the batch takes", 100, 1025, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grDrawMesh(&kSprite, c.nVerts, pos.data(), nullptr, c.nTris, c.idx);
        // Flushed in each case so that a mesh wrongly left in the batch shows up under its own
        // case name.
        grFlush();
        EXPECT_TRUE(rec->Draws().empty());
    }
    EXPECT_NE(ErrorLog().find("A mesh index 3 is outside its 3 vertices"), std::string::npos) << ErrorLog();
}

TEST_F(DrawTest, StripMeshesAreSentAtOnceAndNeverJoined) {
    const float pos[10] = {0, 0, 10, 0, 0, 10, 10, 10, 20, 10};
    const float uv[10] = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.5f};
    CBaseTexture* t = SolidTexture(8, 8, ~0u);
    grDrawTextureMesh(&kSprite, t, 5, pos, nullptr, uv, 3, nullptr);
    grDrawTextureMesh(&kSprite, t, 4, pos, nullptr, uv, 2, nullptr);
    // There is no flush before this check. Strips of 5 and 4 vertices give 3 and 2 triangles, and
    // the second starts at vertex 5; joined into one strip, they would gain stray triangles
    // between the last points of one and the first of the other.
    EXPECT_EQ(Calls(0, {"DrawPrimitive"}), (Lines{"DrawPrimitive TriangleStrip 0 3", "DrawPrimitive TriangleStrip 5 2"}));
    ASSERT_EQ(rec->Draws().size(), 2u);
    // uv are taken as they are: coordinates of the whole texture.
    EXPECT_EQ(rec->Draws()[0].vertices[4].u, 0.5f);
    EXPECT_EQ(rec->Draws()[0].vertices[4].x, 20.0f);
    EXPECT_EQ(rec->NameOf(rec->Draws()[0].textures[0]), "t1");
    t->Release();
}

TEST_F(DrawTest, TextureRectAndQuadDivideTexelsByTheTextureSize) {
    CBaseTexture* t = SolidTexture(64, 32, ~0u);
    const uint32_t d[4] = {1, 2, 3, 4}, e[4] = {5, 6, 7, 8};
    grDrawTextureRect(&kSprite, 10, 20, 30, 40, t, 16, 8, 48, 24, d, e);
    grDrawTextureRect(&kSprite, 10, 20, 30, 40, nullptr, 0.25f, 0, 1, 1, d, e);  // used as given
    grTextureCorner corners[4];
    const float xy[4][2] = {{0, 0}, {10, 1}, {11, 12}, {-1, 10}};
    for (int k = 0; k < 4; ++k) {
        corners[k].x = xy[k][0];
        corners[k].y = xy[k][1];
        // Texels 0, 16, 32 and 48 across a width of 64 give u = 0, 0.25, 0.5 and 0.75, so each
        // corner can be told apart by its u; v is 8 / 32 = 0.25 throughout.
        corners[k].u = float(16 * k);
        corners[k].v = 8;
        corners[k].diffuse = d[k];
    }
    grDrawTextureQuad(&kSprite, t, corners);
    const auto q = Quads();
    ASSERT_EQ(q.size(), 3u);
    // Texel (16, 8) of a 64 x 32 texture is (0.25, 0.25), and (48, 24) is (0.75, 0.75). The
    // different width and height would expose a division by the wrong one.
    EXPECT_EQ(Xyuv(q[0][0]), (std::vector<float>{10, 20, 0.25f, 0.25f}));
    EXPECT_EQ(Xyuv(q[0][3]), (std::vector<float>{30, 40, 0.75f, 0.75f}));
    // Corner colours top-left, top-right, bottom-right, bottom-left land on
    // the batch order top-left, top-right, bottom-left, bottom-right.
    EXPECT_EQ((std::vector<uint32_t>{q[0][0].diffuse, q[0][1].diffuse, q[0][2].diffuse, q[0][3].diffuse}),
              (std::vector<uint32_t>{1, 2, 4, 3}));
    EXPECT_EQ((std::vector<uint32_t>{q[0][0].specular, q[0][1].specular, q[0][2].specular, q[0][3].specular}),
              (std::vector<uint32_t>{5, 6, 8, 7}));
    EXPECT_EQ(Xyuv(q[1][0]), (std::vector<float>{10, 20, 0.25f, 0}));
    // The corners are given clockwise, so the fourth, (-1, 10), lands at batch position 2 and the
    // third, (11, 12), at position 3.
    EXPECT_EQ(Xyuv(q[2][2]), (std::vector<float>{-1, 10, 0.75f, 0.25f}));
    EXPECT_EQ(Xyuv(q[2][3]), (std::vector<float>{11, 12, 0.5f, 0.25f}));
    EXPECT_EQ(q[2][2].diffuse, 4u);
    t->Release();
}

TEST_F(DrawTest, TextureQuad2CarriesASecondTextureAndItsOwnCoordinates) {
    CBaseTexture* t = SolidTexture(64, 32, ~0u);
    CBaseTexture* mask = SolidTexture(8, 8, ~0u);
    const uint32_t d[4] = {~0u, ~0u, ~0u, ~0u}, e[4] = {};
    grDrawTextureQuad2(&kSprite, 0, 0, 16, 16, t, 0, 0, 64, 32, mask, 0.5f, 0, 1, 0.25f, d, e);
    // Flushed directly instead of through Quads(), which returns vertices alone and clears the
    // draws that hold the bound textures.
    grFlush();
    ASSERT_EQ(rec->Draws().size(), 1u);
    const auto& v = rec->Draws()[0].vertices;
    EXPECT_EQ(rec->NameOf(rec->Draws()[0].textures[1]), rec->NameOf(mask->DeviceTexture()));
    // The first texture's coordinates are texels, 64 / 64 = 1, while those of the second are used
    // as given: 0.5 to 1 across, not divided by its width of 8. Index 3 is the bottom-right corner
    // because a lone quad goes out as a strip of four vertices.
    EXPECT_EQ(v[3].u, 1.0f);
    EXPECT_EQ(v[3].u2, 1.0f);
    EXPECT_EQ(v[3].v2, 0.25f);
    EXPECT_EQ(v[0].u2, 0.5f);
    t->Release();
    mask->Release();
}

}  // namespace
