/*
 * Draws one engine sprite as a plain picture, a cut-out or a four-cornered quad, and keeps the
 * sprite's reference count in step with the object holding it. Constructors take over or add a
 * reference, SetSprite swaps it and the base destructor gives it back; derived classes change
 * m_sprite only through the base. The cut-out and the quad also keep a size of their own, filled
 * in from the first sprite they get. Draw in the transform classes brackets the virtual Render
 * with the node's matrix, so the cut-out inherits it unchanged.
 */
#include "framework/draw_object.h"

#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"

namespace {

vec2 SpriteSize(CBaseSprite* sprite) {
    return sprite ? vec2(float(sprite->GetWidth()), float(sprite->GetHeight())) : vec2();
}

}  // namespace

// --- CDrawObject -------------------------------------------------------------

CDrawObject::CDrawObject() = default;

CDrawObject::CDrawObject(const std::string& file) : CDrawObject(file, std::string()) {}

CDrawObject::CDrawObject(const std::string& file, const std::string& alphaFile)
    : m_sprite(grLoadSprite(file.c_str(), alphaFile.empty() ? nullptr : alphaFile.c_str())) {}

// No reference is added here, unlike in SetSprite: a caller that goes on using the sprite needs
// another one of its own.
CDrawObject::CDrawObject(CBaseSprite* sprite) : m_sprite(sprite) {}

CDrawObject::CDrawObject(const CDrawObject& other)
    : IColorable(other),
      IDelegateCalled(other),
      m_sprite(grSpriteAddRef(other.m_sprite)),
      m_renderState(other.m_renderState),
      m_pos(other.m_pos) {}

CDrawObject::~CDrawObject() {
    if (m_sprite) grReleaseSprite(m_sprite);
}

vec2 CDrawObject::GetSize() { return SpriteSize(m_sprite); }

void CDrawObject::Render() {
    const sColor4c c = GetColor();
    if (c.a == 0 || !m_sprite) return;
    // The casts cut toward zero, so (10.7, -3.5) draws at (10, -3).
    grDrawSprite(&m_renderState, int(m_pos.x), int(m_pos.y), m_sprite, c, 0);
}

void CDrawObject::SetSprite(CBaseSprite* sprite) {
    // The new reference first: the old sprite may be the same one, held
    // by nobody else.
    CBaseSprite* old = m_sprite;
    m_sprite = sprite ? grSpriteAddRef(sprite) : nullptr;
    if (old) grReleaseSprite(old);
}

// Replaces the position, using the size of this moment: 200 by 100 with anchor (0.5, 0.5) gives
// (-100, -50). GetSize is virtual, so a cut-out is anchored by its visible part. Call it again
// after a size change.
void CDrawObject::SetAnchor(vec2 anchor) {
    const vec2 size = GetSize();
    SetPos(vec2(-size.x * anchor.x, -size.y * anchor.y));
}

// --- CDrawObjectTransform ------------------------------------------------------

void CDrawObjectTransform::Draw() {
    SetMatrix();
    Render();
    ResetMatrix();
}

// --- CDrawObjectChildCut ------------------------------------------------------

CDrawObjectChildCut::CDrawObjectChildCut(const std::string& file)
    : CDrawObjectTransform(file), m_fullSize(SpriteSize(m_sprite)), m_visibleSize(m_fullSize) {}

CDrawObjectChildCut::CDrawObjectChildCut(const CDrawObjectChildCut& other)
    : CDrawObjectTransform(other), m_fullSize(SpriteSize(m_sprite)), m_visibleSize(other.m_visibleSize) {}

void CDrawObjectChildCut::Render() {
    // Named with its class because the node base has a GetPos too.
    const vec2 p = CDrawObject::GetPos();
    if (GetOpacity() == 0 || !m_sprite) return;
    // Source and target have the same size, so the picture is cut and not squeezed: a 200 by 20
    // bar with visible size (50, 20) shows its left 50 pixels.
    grDrawSpriteStretch(&m_renderState, p.x, p.y, m_visibleSize.x, m_visibleSize.y, m_sprite, m_srcOffset.x,
                        m_srcOffset.y, m_visibleSize.x, m_visibleSize.y, GetColor().Word(), 0);
}

void CDrawObjectChildCut::SetSprite(CBaseSprite* sprite) {
    CDrawObjectTransform::SetSprite(sprite);
    m_fullSize = SpriteSize(m_sprite);
    // A visible size of (0, 0) counts as not chosen yet; any other cut survives a change of
    // sprite.
    if (m_visibleSize == vec2()) m_visibleSize = m_fullSize;
}

// --- CDrawObjectVertexMod ------------------------------------------------------

CDrawObjectVertexMod::CDrawObjectVertexMod(const std::string& file)
    : CDrawObject(file), m_size(SpriteSize(m_sprite)) {}

CDrawObjectVertexMod::CDrawObjectVertexMod(const CDrawObjectVertexMod& other)
    : CDrawObject(other), m_size(other.m_size) {
    if (!other.m_vertexOffsets) return;
    m_vertexOffsets.reset(new vec2[4]);
    for (int i = 0; i < 4; ++i) m_vertexOffsets[i] = other.m_vertexOffsets[i];
}

void CDrawObjectVertexMod::Render() {
    const sColor4c c = GetColor();
    const vec2 p = GetPos();
    if (c.a == 0 || !m_sprite) return;
    const vec2 s = SpriteSize(m_sprite);
    // Clockwise from the top left, matching the offset indices. Position (10, 20) and size (100,
    // 50) give (10, 20), (110, 20), (110, 70), (10, 70).
    vec2 corner[4] = {p, vec2(p.x + m_size.x, p.y), p + m_size, vec2(p.x, p.y + m_size.y)};
    if (m_vertexOffsets)
        for (int i = 0; i < 4; ++i) corner[i] += m_vertexOffsets[i];
    // The texture rectangle is the sprite's own size, not m_size, so a changed size stretches the
    // picture.
    grDrawSpriteQuad(&m_renderState, corner[0].x, corner[0].y, corner[1].x, corner[1].y, corner[2].x, corner[2].y,
                     corner[3].x, corner[3].y, m_sprite, 0, 0, s.x, s.y, c.Word(), 0);
}

void CDrawObjectVertexMod::SetSprite(CBaseSprite* sprite) {
    CDrawObject::SetSprite(sprite);
    if (m_size == vec2()) m_size = SpriteSize(m_sprite);
}

void CDrawObjectVertexMod::SetVertexOffset(int corner, vec2 offset) {
    if (corner < 0 || corner > 3) return;
    if (!m_vertexOffsets) m_vertexOffsets.reset(new vec2[4]);
    // Replaces the corner's earlier offset; offsets do not add up.
    m_vertexOffsets[corner] = offset;
}

vec2 CDrawObjectVertexMod::GetVertexOffset(int corner) const {
    if (corner < 0 || corner > 3 || !m_vertexOffsets) return vec2();
    return m_vertexOffsets[corner];
}

// --- CDrawObjectVertexModTransform ---------------------------------------------

void CDrawObjectVertexModTransform::Draw() {
    SetMatrix();
    Render();
    ResetMatrix();
}
