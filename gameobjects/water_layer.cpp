/*
 * Keeps a layer of water objects and turns it into one wobbling picture. Update moves the wave
 * phase on and shifts the mesh's inner grid points, while Draw renders the content's pictures and
 * the caustic into the off-screen target, and the mesh, a normal child of the layer, shows that
 * target. The content layer is no child, so its updates, clicks and transform are passed on by
 * hand. RenderContent and the mesh share m_origin: what is subtracted while drawing into the
 * target is added back by the mesh's position.
 */
#include "gameobjects/water_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics/draw.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "framework/animation.h"
#include "framework/checked_cast.h"
#include "framework/draw_variants.h"
#include "framework/utils.h"
#include "gameobjects/state_pictures.h"

namespace {

constexpr int kRightButton = 2;
constexpr float kWideFrame = 1228.0f;
// Wave speed (radians a second), amplitude (pixels) and spread along the grid.
constexpr float kWaveSpeed = 4.0f, kWaveAmplitude = 1.5f, kWaveSpread = 1.5f;

// The texture's colour and alpha as they are; blend and write mask given.
sRenderState PictureState(int src, int dst, unsigned writeMask) {
    sRenderState s(2, 2, 1, 0);
    s.SetBlend(src, dst);
    s.writeMask = uint8_t(writeMask);
    return s;
}

constexpr int kZero = 1, kOne = 2, kSrcAlpha = 5, kInvSrcAlpha = 6;
constexpr unsigned kRgb = 0x7;

// The mesh that shows the target: one vertex a grid point, textured at its
// rest point's pixel of the target, drawn as one triangle list (the grid of
// the water is longer than one strip of the batch takes).
class CWaterMesh : public CDrawMeshChild {
public:
    // The index list is built once for this grid size; moving points later changes only vertex
    // positions. With 10 rows, the cell at column 0, row 0 has a = 0 and b = 10 and gives the
    // triangles 0, 10, 1 and 1, 10, 11. Indices are 16 bit, which the 50 by 10 grid (500 points)
    // fits easily.
    CWaterMesh(CBaseSprite* sprite, int columns, int rows) : CDrawMeshChild(sprite, columns, rows) {
        for (int i = 0; i + 1 < columns; ++i)
            for (int j = 0; j + 1 < rows; ++j) {
                const uint16_t a = uint16_t(i * rows + j), b = uint16_t((i + 1) * rows + j);
                m_indices.insert(m_indices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
            }
    }

    // Only x 0..width (and y 0..height) of the layer shows; 0 clips nothing.
    void SetClip(int width, int height) {
        m_clipWidth = width;
        m_clipHeight = height;
    }
    int GetClipWidth() const { return m_clipWidth; }

    void Render() override {
        const vec2 size = GetSize();
        if (!m_sprite || size.x <= 0 || size.y <= 0) return;
        if (m_clipWidth <= 0) {
            DrawGrid();
            return;
        }
        // The caller's clip is kept so that this one can only narrow it, and is put back on the
        // way out even when nothing was drawn. An old range of 100..500 and a new one of 300..800
        // leave 300..500.
        int old[4];
        grGetClip(&old[0], &old[1], &old[2], &old[3]);
        grSetClipTransformed(0, 0, m_clipWidth, m_clipHeight);
        // Within the clip that was set already; nothing when they do not meet.
        int now[4];
        grGetClip(&now[0], &now[1], &now[2], &now[3]);
        const int x1 = std::max(now[0], old[0]), y1 = std::max(now[1], old[1]);
        const int x2 = std::min(now[2], old[2]), y2 = std::min(now[3], old[3]);
        if (x1 < x2 && y1 < y2) {
            grSetClip(x1, y1, x2, y2);
            DrawGrid();
        }
        grSetClip(old[0], old[1], old[2], old[3]);
    }

private:
    void DrawGrid() {
        m_points.clear();
        m_texels.clear();
        for (int i = 0; i < GetColumns(); ++i)
            for (int j = 0; j < GetRows(); ++j) {
                // The position includes the wave offset but the texel is the rest point, so a
                // shifted vertex drags its part of the picture along. That difference is the whole
                // wobble.
                m_points.push_back(GetPointPos(i, j));
                m_texels.push_back(GetBasePoint(i, j));
            }
        m_colours.assign(m_points.size(), GetColor().Word());
        // The vec2 arrays are handed over as plain floats, and taking element 0 needs at least one
        // grid point. The last count is in triangles: 49 * 9 cells make 882.
        grDrawSpriteTriangles(&m_renderState, m_sprite, int(m_points.size()), &m_points[0].x, m_colours.data(),
                              &m_texels[0].x, int(m_indices.size() / 3), m_indices.data());
    }

    int m_clipWidth = 0, m_clipHeight = 0;
    std::vector<uint16_t> m_indices;
    std::vector<vec2> m_points, m_texels;
};

}  // namespace

// Doubles from 1, so 1024 stays 1024 and 1228 becomes 2048. The argument must not exceed 2^30, the
// largest power of two an int holds.
int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

CWaterLayer::CWaterLayer() {
    SetName("water");
    m_screen = GetScreenSize();
    m_narrow = m_screen.x < kWideFrame;
    m_target = grCreateRenderTarget(NextPowerOfTwo(int(m_screen.x)), NextPowerOfTwo(int(m_screen.y)));
    m_mesh = new CWaterMesh(grCreateRenderTargetSprite(m_target), kMeshColumns, kMeshRows);
    m_mesh->SetName("water mesh");
    // Calls the base version on purpose: this class's own AddChild would put the mesh into the
    // content layer, and so into the target it is meant to show.
    CLayer::AddChild(m_mesh, 0);
    SetWidth(m_narrow ? int(m_screen.x) : int(kWideFrame));
}

CWaterLayer::~CWaterLayer() {
    // The content has no parent that would delete it. Retired content and the caustic are freed by
    // their smart pointers.
    delete m_content;
    grDeleteRenderTarget(m_target);
}

void CWaterLayer::AddChild(IChildable* child, int index) {
    if (!child) return;
    if (!m_content) {
        m_content = new CLayer();
        m_content->SetName("water content");
        // OnTransformChanged passes on later changes only, so new content needs the current matrix
        // at once.
        m_content->SetParentMatrix(GetMatrix());
    }
    m_content->AddChild(child, index);
}

void CWaterLayer::RemoveAllChildren() {
    if (!m_content) return;
    // The call may come from an object inside the content, during a click or its own update, so
    // deleting here could pull the object away under its running code. A following AddChild starts
    // a fresh content layer.
    m_retired.emplace_back(m_content);
    m_content = nullptr;
}

void CWaterLayer::OnTransformChanged() {
    CLayer::OnTransformChanged();
    // The content stands where the layer stands, so its objects hit-test
    // in screen coordinates.
    if (m_content) m_content->SetParentMatrix(GetMatrix());
}

void CWaterLayer::SetWidth(int width) {
    m_width = width;
    if (!m_mesh) return;
    m_mesh->SetSize(vec2(float(width), m_screen.y));
}

void CWaterLayer::SetClipWidth(int width) { static_cast<CWaterMesh*>(m_mesh)->SetClip(width, int(m_screen.y)); }

int CWaterLayer::GetClipWidth() const { return static_cast<const CWaterMesh*>(m_mesh)->GetClipWidth(); }

void CWaterLayer::SetCaustic(const std::string& name, const std::string& levelFolder) {
    m_caustic.reset();
    // The folder and name are joined without a separator, so the folder must bring its own.
    const std::string file = name.empty() ? std::string(kDefaultCaustic) : levelFolder + name;
    m_caustic.reset(CreateAnimation(file, true));
}

void CWaterLayer::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (button == kRightButton || !m_content) return;
    m_content->DispatchMouseDown(button, pos, handled);
}

void CWaterLayer::Update(float dt) {
    // Comes before the content check, so retired content is freed even when nothing has replaced
    // it.
    m_retired.clear();
    if (!m_content) return;
    m_content->UpdateTree(dt);
    if (m_caustic) m_caustic->Update(dt);
    // The sign sets the direction of travel: half a second moves the phase by 2 radians, forwards
    // or backwards.
    m_phase += (m_up ? 1.0f : -1.0f) * dt * kWaveSpeed;
    const float a = kWaveAmplitude * m_factor;
    // The outermost points are left out, so the edges of the water stay straight. At phase 0 and
    // factor 1, the point at column 1, row 1 is shifted by 1.5 * cos(3) = -1.49 and 1.5 * sin(1.5)
    // = 1.50 pixels.
    for (int row = 1; row + 1 < kMeshRows; ++row)
        for (int column = 1; column + 1 < kMeshColumns; ++column)
            m_mesh->SetPointOffset(column, row,
                                   vec2(std::cos(m_phase + float(row + column) * kWaveSpread) * a,
                                        std::sin(m_phase + float(column) * kWaveSpread) * a));
}

void CWaterLayer::RenderContent() {
    const sRenderState copy = PictureState(kOne, kZero, kRgb);
    const sRenderState blend = PictureState(kSrcAlpha, kInvSrcAlpha, kRgb);
    bool first = true;
    vec2 origin;
    const sColor4c white(255, 255, 255, 255);
    // Runs from the last child to the first, so child 0 ends up on top.
    for (int i = m_content->GetChildCount() - 1; i >= 0; --i) {
        IChildable* child = m_content->GetChild(i);
        IStatePictures* pictures = CheckedCast<IStatePictures>(child);
        ITransformable* node = CheckedCast<ITransformable>(child);
        if (!pictures || !node) continue;
        const int states = pictures->GetStateCount();
        for (int s = 0; s < states; ++s) {
            CDrawObject* image = pictures->GetStateImage(unsigned(s));
            if (!image || !image->GetSprite()) continue;
            const vec2 p = image->GetPos() + node->GetPos();
            // The first picture is copied without blending and fixes the origin. On a wide screen,
            // with the first at x = -200, it is drawn at 0 and one at x = 300 is drawn at 500; the
            // mesh placed at -200 then shows both where they belong. On a narrow screen the origin
            // keeps its default and pictures keep their own positions.
            if (first) {
                first = false;
                // On a wide screen the target starts at the first picture,
                // which may lie further out than the target is wide.
                vec2 at = p;
                if (!m_narrow) {
                    origin = p;
                    at = vec2();
                }
                grDrawSprite(&copy, int(at.x), int(at.y), image->GetSprite(), white, 0);
            } else {
                const vec2 at = p - origin;
                grDrawSprite(&blend, int(at.x), int(at.y), image->GetSprite(), white, 0);
            }
        }
    }

    if (m_caustic) {
        const vec2 frame = m_caustic->GetSize();
        // A frame size of 0 would keep the tiling loops below from ever ending.
        if (frame.x >= 1 && frame.y >= 1) {
            sRenderState add(4, 4, 1, 0);
            add.SetBlend(kOne, kOne);
            m_caustic->SetRenderState(add);
            m_caustic->SetColor(50, 50, 50, 255);
            // One animation is moved and drawn again for each tile, added dimly over the pictures.
            // A frame 256 wide needs five tiles to cover a width of 1228.
            for (float y = 0; y < m_screen.y; y += frame.y)
                for (float x = 0; x < float(m_width); x += frame.x) {
                    m_caustic->SetPos(vec2(x, y));
                    m_caustic->Render();
                }
        }
    }
    m_origin = origin;
}

void CWaterLayer::Draw() {
    if (!m_content || !m_target) return;
    int clip[4];
    grGetClip(&clip[0], &clip[1], &clip[2], &clip[3]);
    CRenderTarget* previous = grSetRenderTarget(m_target);
    const sColor4c black(0, 0, 0, 255);
    grClear(m_target, &black);
    // Pictures are placed in pixels of the target, so the transform in force for the layer must
    // not apply to them.
    grPushMatrix();
    grLoadIdentity();
    RenderContent();
    grPopMatrix();
    grSetRenderTarget(previous);
    grSetClip(clip[0], clip[1], clip[2], clip[3]);
    // Moved only now, together with the new picture, so that the mesh's place and the target's
    // contents match when it is next shown.
    m_mesh->SetPos(m_origin);
}
