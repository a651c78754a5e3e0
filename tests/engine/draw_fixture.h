#pragma once
// A frame begun on the recording device, and what reached the device read
// back as quads and vertices.

#include <fstream>
#include <sstream>

#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"
#include "tests/engine/renderer_fixture.h"

// One part of a test sprite: where it sits in the frame, its texel
// rectangle and its texture.
struct PartSpec {
    int dstX, dstY, srcX0, srcY0, w, h;
    CBaseTexture* texture;
    bool flipX = false, flipY = false;
};

// A sprite whose frames the test lays out; it loads (counted) when drawn.
class TestSprite : public CBaseSprite {
public:
    TestSprite(int width, int height, std::vector<std::vector<PartSpec>> frames, int period = 0)
        : m_specs(std::move(frames)) {
        m_width = m_fullWidth = int16_t(width);
        m_height = m_fullHeight = int16_t(height);
        m_framePeriod = uint16_t(period);
        m_file = "pictures/test.png";
    }
    void Load(int) override {
        if (m_loaded) return;
        ++loads;
        ReplaceFrames(int(m_specs.size()));
        for (size_t f = 0; f < m_specs.size(); ++f) {
            m_frames[f].Grow(int(m_specs[f].size()));
            for (size_t i = 0; i < m_specs[f].size(); ++i) {
                const PartSpec& s = m_specs[f][i];
                sSpritePart& p = m_frames[f].parts[i];
                p.dstX = int16_t(s.dstX);
                p.dstY = int16_t(s.dstY);
                p.srcX0 = uint16_t(s.srcX0);
                p.srcY0 = uint16_t(s.srcY0);
                p.srcX1 = uint16_t(s.srcX0 + s.w);
                p.srcY1 = uint16_t(s.srcY0 + s.h);
                p.flipX = s.flipX;
                p.flipY = s.flipY;
                p.SetTexture(s.texture);
            }
        }
        m_loaded = true;
    }

    int loads = 0;

private:
    std::vector<std::vector<PartSpec>> m_specs;
};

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
