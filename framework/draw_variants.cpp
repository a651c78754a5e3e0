/*
 * Draws pictures that need more than one plain sprite call: a grid of movable points sent as one
 * triangle strip, a frame tiled from nine parts, and a rectangle out of an atlas. The mesh marks
 * itself dirty on changes and rebuilds its arrays before drawing, while the frame is laid out once
 * in its constructor and Render just walks the tiles. Tiles and atlas hold sprite references apart
 * from the base class's m_sprite, so those classes have copy constructors and destructors of their
 * own.
 */
#include "framework/draw_variants.h"

#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"

#include <cmath>

// Render passes the address of the first x, so padding inside vec2 would shift the coordinates
// after it.
static_assert(sizeof(vec2) == 2 * sizeof(float), "vertex arrays are read as float pairs");

namespace {

vec2 SpriteSize(CBaseSprite* sprite) {
    return sprite ? vec2(float(sprite->GetWidth()), float(sprite->GetHeight())) : vec2();
}

// GetBasePoint divides by the count less one, and a strip needs two columns; a negative count
// would also turn into a huge size_t.
int AtLeastTwo(int n) { return n < 2 ? 2 : n; }

}  // namespace

// --- CDrawMeshObject -----------------------------------------------------------

CDrawMeshObject::CDrawMeshObject(const std::string& file, int n, int m)
    : CDrawObject(file), m_grid(size_t(AtLeastTwo(n)), std::vector<vec2>(size_t(AtLeastTwo(m)))),
      m_meshSize(SpriteSize(m_sprite)) {}

CDrawMeshObject::CDrawMeshObject(CBaseSprite* sprite, int n, int m)
    : CDrawObject(sprite), m_grid(size_t(AtLeastTwo(n)), std::vector<vec2>(size_t(AtLeastTwo(m)))),
      m_meshSize(SpriteSize(m_sprite)) {}

// The mesh size starts at (0, 0) and SetSprite does not fill it in, so SetSize has to follow
// before the points spread out.
CDrawMeshObject::CDrawMeshObject(int n, int m)
    : m_grid(size_t(AtLeastTwo(n)), std::vector<vec2>(size_t(AtLeastTwo(m)))) {}

void CDrawMeshObject::SetPos(vec2 pos) {
    CDrawObject::SetPos(pos);
    // The position is baked into the vertices, so a move needs a rebuild.
    m_dirty = true;
}

void CDrawMeshObject::SetSize(vec2 size) {
    m_meshSize = size;
    m_dirty = true;
    // Without a picture there are no texture coordinates to build.
    const vec2 picture = GetSize();
    if (picture.x > 0 && picture.y > 0) UpdateMesh();
}

vec2 CDrawMeshObject::GetBasePoint(int i, int j) const {
    if (!Contains(i, j)) return vec2();
    // A width of 100 over 4 columns gives 0, 33, 66 and 100; multiplying first lets the last point
    // land on the full size.
    return vec2(std::trunc(float(i) * m_meshSize.x / float(GetColumns() - 1)),
                std::trunc(float(j) * m_meshSize.y / float(GetRows() - 1)));
}

vec2 CDrawMeshObject::GetPointOffset(int i, int j) const { return Contains(i, j) ? m_grid[i][j] : vec2(); }

vec2 CDrawMeshObject::GetPointPos(int i, int j) const { return GetPos() + GetBasePoint(i, j) + GetPointOffset(i, j); }

void CDrawMeshObject::SetPointOffset(int i, int j, vec2 offset) {
    if (!Contains(i, j)) return;
    m_grid[i][j] = offset;
    m_dirty = true;
}

void CDrawMeshObject::SetPointPos(int i, int j, vec2 pos) {
    if (!Contains(i, j)) return;
    // The inverse of GetPointPos: with the object at x 10 and the rest point at 33, a target of 50
    // stores 7. Being an offset, it follows later moves of the object.
    SetPointOffset(i, j, pos - GetBasePoint(i, j) - GetPos());
}

// Texture coordinates come from the rest point, so a moved point drags its piece of picture along.
// They are divided by the sprite's size, which must not be zero: a mesh 50 wide on a sprite 100
// wide ends at u = 0.5. The indices are not checked here.
void CDrawMeshObject::Emit(int i, int j, vec2 pos, vec2 size, uint32_t colour) {
    const vec2 rest = GetBasePoint(i, j);
    m_vertices.push_back(rest + m_grid[i][j] + pos);
    m_uvs.push_back(vec2(rest.x / size.x, rest.y / size.y));
    m_colours.push_back(colour);
}

void CDrawMeshObject::RepeatLast() {
    m_vertices.push_back(m_vertices.back());
    m_uvs.push_back(m_uvs.back());
    m_colours.push_back(m_colours.back());
}

void CDrawMeshObject::UpdateMesh() {
    if (!m_dirty) return;
    m_vertices.clear();
    m_uvs.clear();
    m_colours.clear();
    const uint32_t colour = GetColor().Word();
    const vec2 pos = GetPos(), size = GetSize();
    // Strips of columns i, i + 1 joined by repeated points, whose triangles
    // have no area.
    for (int i = 0; i + 1 < GetColumns(); ++i) {
        for (int j = 0; j < GetRows(); ++j) {
            Emit(i, j, pos, size, colour);
            // This doubled first point and the repeat after the inner loop join the strips without
            // a visible triangle between them. A grid of 3 columns and 2 rows gives 6 vertices a
            // strip and one closing repeat, 13 in all.
            if (j == 0) Emit(i, j, pos, size, colour);
            Emit(i + 1, j, pos, size, colour);
        }
        RepeatLast();
    }
    RepeatLast();
    m_dirty = false;
}

void CDrawMeshObject::Render() {
    const vec2 size = GetSize();
    // A sprite without size has no texture coordinates.
    if (!m_sprite || size.x <= 0 || size.y <= 0) return;
    // Must come before the array addresses are taken, as a rebuild can move the arrays. Even the
    // smallest grid, 2 by 2, yields 7 vertices, so element 0 exists.
    UpdateMesh();
    grDrawSpriteMesh(&m_renderState, m_sprite, int(m_vertices.size()), &m_vertices[0].x, m_colours.data(),
                     &m_uvs[0].x, 0, nullptr);
}

// --- CDrawRepeat ---------------------------------------------------------------

CDrawRepeat::CDrawRepeat(const char* nameFormat, vec2 size) : m_size(size), m_nameFormat(nameFormat ? nameFormat : "") {
    BuildTiles();
}

// Tiles are loaded anew because copying the pointers would add no references. Once built, the
// source's size is a whole number of parts, so rounding up again gives the same grid.
CDrawRepeat::CDrawRepeat(const CDrawRepeat& other)
    : CDrawObject(other), IChildable(other), m_size(other.m_size), m_drawPos(other.m_drawPos),
      m_nameFormat(other.m_nameFormat) {
    BuildTiles();
}

CDrawRepeat::~CDrawRepeat() {
    for (STile& t : m_tiles)
        if (t.sprite) grReleaseSprite(t.sprite);
}

std::string CDrawRepeat::PartName(const char* part) const {
    // The format comes from layout data: only its "%s" is replaced, nothing
    // else in it is read as a conversion.
    std::string name = m_nameFormat;
    const size_t at = name.find("%s");
    // Without a "%s" the nine parts share one name and the frame repeats a single picture.
    if (at != std::string::npos) name.replace(at, 2, part);
    return name;
}

namespace {

// Parts along one side: enough to cover extent, at most kMaxParts.
int PartCount(float extent, int part) {
    const int kMaxParts = 4096;
    // Written as a negation so that NaN also gives no parts.
    if (!(extent > 0)) return 0;
    const double n = std::ceil(double(extent) / part);
    // Compared as a double, before the cast, so a huge extent cannot overflow int.
    return n > kMaxParts ? kMaxParts : int(n);
}

// A frame of 3 columns and 1 row uses top_left, top and top_right; center first appears at 3 by 3.
const char* PartOf(int r, int rows, int c, int cols) {
    static const char* const kParts[3][3] = {{"top_left", "top", "top_right"},
                                              {"left", "center", "right"},
                                              {"bottom_left", "bottom", "bottom_right"}};
    // The first row and column win over the last.
    const int y = r == 0 ? 0 : r == rows - 1 ? 2 : 1;
    const int x = c == 0 ? 0 : c == cols - 1 ? 2 : 1;
    return kParts[y][x];
}

}  // namespace

// Meant to run once per object: it appends to m_tiles without clearing them. A request of 100 by
// 40 with parts of 32 by 32 gives 4 columns and 2 rows, and the size becomes 128 by 64.
void CDrawRepeat::BuildTiles() {
    const vec2 want = GetSize();
    CBaseSprite* probe = grLoadSprite(PartName("top_left").c_str(), nullptr);
    const int tw = probe ? probe->GetWidth() : 0, th = probe ? probe->GetHeight() : 0;
    if (probe) grReleaseSprite(probe);
    // Without the probe's size nothing can be laid out: no tiles, and the
    // size stays as asked.
    if (tw <= 0 || th <= 0) return;
    const int rows = PartCount(want.y, th), cols = PartCount(want.x, tw);
    m_tiles.reserve(size_t(rows) * size_t(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            STile t;
            // Each tile loads its picture for itself, even a repeated one, to match the one
            // release per tile in the destructor.
            t.sprite = grLoadSprite(PartName(PartOf(r, rows, c, cols)).c_str(), nullptr);
            t.offset = vec2(float(c * tw), float(r * th));
            m_tiles.push_back(t);
        }
    m_size = vec2(float(cols * tw), float(rows * th));
}

void CDrawRepeat::Render() {
    if (GetOpacity() == 0) return;
    const sColor4c colour = GetColor();
    for (const STile& t : m_tiles)
        if (t.sprite)
            grDrawSprite(&m_renderState, int(m_drawPos.x + t.offset.x), int(m_drawPos.y + t.offset.y), t.sprite,
                         colour, 0);
}

void CDrawRepeatTransform::Draw() {
    SetMatrix();
    Render();
    ResetMatrix();
}

// --- CDrawObjectAtlas ----------------------------------------------------------

CDrawObjectAtlas::CDrawObjectAtlas(CBaseSprite* atlas, vec2 srcOrigin, vec2 srcSize, vec2 offset)
    : m_srcOrigin(srcOrigin), m_srcSize(srcSize), m_offset(offset), m_atlasSprite(atlas) {}

// The constructor leaves m_sprite null, so GetSize does not report the rectangle; GetRectSize
// does.
CDrawObjectAtlas::CDrawObjectAtlas(const CDrawObjectAtlas& other)
    : CDrawObject(other), m_srcOrigin(other.m_srcOrigin), m_srcSize(other.m_srcSize), m_offset(other.m_offset),
      m_atlasSprite(grSpriteAddRef(other.m_atlasSprite)) {}

CDrawObjectAtlas::~CDrawObjectAtlas() {
    if (m_atlasSprite) grReleaseSprite(m_atlasSprite);
}

void CDrawObjectAtlas::Render() {
    if (GetOpacity() == 0 || !m_atlasSprite) return;
    const vec2 p = GetPos();
    const float w = std::trunc(m_srcSize.x), h = std::trunc(m_srcSize.y);
    // Position and offset are added before truncation: 10.6 + 2.7 draws at 13, where cutting each
    // first would give 12.
    grDrawSpriteStretch(&m_renderState, std::trunc(p.x + m_offset.x), std::trunc(p.y + m_offset.y), w, h,
                        m_atlasSprite, std::trunc(m_srcOrigin.x), std::trunc(m_srcOrigin.y), w, h,
                        GetColor().Word(), 0);
}

void CDrawObjectAtlasChildTransform::Draw() {
    SetMatrix();
    Render();
    ResetMatrix();
}
