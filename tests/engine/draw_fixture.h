#pragma once
// A frame begun on the recording device, and what reached the device read
// back as quads and vertices.

#include <fstream>
#include <sstream>

#include "engine/graphics/draw.h"
#include "tests/engine/renderer_fixture.h"

struct DrawTest : RendererTest {
    void SetUp() override {
        RendererTest::SetUp();
        Open(800, 600);
        grBeginScene();
        rec->ClearCalls();
        rec->ClearDraws();
    }

    // Every quad drawn since the last call, as its four vertices in batch
    // order (top-left, top-right, bottom-left, bottom-right).
    std::vector<std::vector<sVertexXYZDST2>> Quads() {
        grFlush();
        std::vector<std::vector<sVertexXYZDST2>> quads;
        for (const auto& d : rec->Draws()) {
            const auto& v = d.vertices;
            if (!d.indexed && d.type == plat::PrimitiveType::TriangleStrip && v.size() == 4) {
                quads.push_back(v);
            } else if (d.indexed) {
                for (size_t q = 0; q + 6 <= v.size(); q += 6) quads.push_back({v[q], v[q + 1], v[q + 2], v[q + 5]});
            }
        }
        rec->ClearDraws();
        return quads;
    }

    // The error log as written so far.
    static std::string ErrorLog() {
        std::ifstream in("gerr.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Position and texture coordinates of a vertex, for comparing in one go.
inline std::vector<float> Xyuv(const sVertexXYZDST2& v) { return {v.x, v.y, v.u, v.v}; }
