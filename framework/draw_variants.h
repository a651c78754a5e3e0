#pragma once
// Draw objects that do not draw one whole sprite:
// - CDrawMeshObject: the sprite as a grid of points that can each be moved
//   off their rest positions, the picture stretched with them (water);
// - CDrawRepeat: a frame of nine part pictures (corners, edges, centre)
//   repeated to cover a requested size (balloons, resizable buttons);
// - CDrawObjectAtlas: one rectangle of an atlas texture, drawn unscaled
//   (atlas animations, the campaign map).
// Each has node forms that a layer can hold.

#include "framework/draw_object.h"

#include <cstdint>
#include <string>
#include <vector>

// --- mesh --------------------------------------------------------------------

// Grid index i runs along x (0..N-1), j along y (0..M-1). The rest points
// span the sprite's size at construction, on whole pixels.
class CDrawMeshObject : public CDrawObject {
public:
    // N and M below 2 count as 2.
    CDrawMeshObject(const std::string& file, int n, int m);
    // Takes over the caller's reference on sprite.
    CDrawMeshObject(CBaseSprite* sprite, int n, int m);
    CDrawMeshObject(int n, int m);
    CDrawMeshObject(const CDrawMeshObject& other) = default;

    void SetPos(vec2 pos) override;
    // The size the rest points span (the sprite's at construction); the
    // texture coordinates stay those of the sprite, so a smaller size shows
    // the part of the picture it covers. Rebuilds the mesh.
    void SetSize(vec2 size);
    vec2 GetMeshSize() const { return m_meshSize; }
    // One triangle strip of the whole grid; nothing without a sprite or for
    // a sprite of no size.
    void Render() override;
    CDrawObject* Clone() override { return new CDrawMeshObject(*this); }

    int GetColumns() const { return int(m_grid.size()); }
    int GetRows() const { return m_grid.empty() ? 0 : int(m_grid[0].size()); }
    // Points outside the grid read as (0, 0) and are not set.
    vec2 GetBasePoint(int i, int j) const;
    vec2 GetPointOffset(int i, int j) const;
    vec2 GetPointPos(int i, int j) const;
    void SetPointOffset(int i, int j, vec2 offset);
    void SetPointPos(int i, int j, vec2 pos);

    // Rebuilds the strip after a change of a point or of the position. The
    // colour is taken here: a colour change alone does not rebuild.
    void UpdateMesh();
    const std::vector<vec2>& GetVertices() const { return m_vertices; }
    const std::vector<vec2>& GetUvs() const { return m_uvs; }

protected:
    bool Contains(int i, int j) const { return i >= 0 && j >= 0 && i < GetColumns() && j < GetRows(); }
    void Emit(int i, int j, vec2 pos, vec2 size, uint32_t colour);
    void RepeatLast();

    bool m_dirty = true;
    std::vector<std::vector<vec2>> m_grid;    // offsets from the rest points
    std::vector<vec2> m_vertices;
    std::vector<vec2> m_uvs;
    std::vector<uint32_t> m_colours;    // colour words, one a vertex
    vec2 m_meshSize;
};

class CDrawMeshChild : public CDrawMeshObject, public IChildable {
public:
    CDrawMeshChild(CBaseSprite* sprite, int n, int m) : CDrawMeshObject(sprite, n, m) {}
    CDrawMeshChild(const CDrawMeshChild& other) = default;

    void Draw() override { Render(); }
    CDrawObject* Clone() override { return new CDrawMeshChild(*this); }
};

// --- nine-part frame ---------------------------------------------------------

// The parts are the pictures named by the format with its first "%s"
// replaced by "top_left", "top", "top_right", "left", "center", "right",
// "bottom_left", "bottom" or "bottom_right". All parts are taken to have
// the size of top_left. A frame is built once; a new size means a new frame.
class CDrawRepeat : public CDrawObject, public IChildable {
public:
    CDrawRepeat(const char* nameFormat, vec2 size);
    // Builds tiles of its own (the same pictures, one more reference each).
    CDrawRepeat(const CDrawRepeat& other);
    ~CDrawRepeat() override;

    void SetPos(vec2 pos) override { m_drawPos = pos; }
    vec2 GetPos() const override { return m_drawPos; }
    // The size covered: whole parts, at least the size asked for.
    vec2 GetSize() override { return m_size; }
    CBaseSprite* GetSprite() override { return nullptr; }
    // Nothing while the own opacity is 0.
    void Render() override;
    CDrawObject* Clone() override { return new CDrawRepeat(*this); }
    void Draw() override { Render(); }

    struct STile {
        CBaseSprite* sprite = nullptr;    // one reference, or null for a part that did not load
        vec2 offset;
    };
    const std::vector<STile>& GetTiles() const { return m_tiles; }
    // The format with its first "%s" replaced by part (the format as it is
    // without one).
    std::string PartName(const char* part) const;

protected:
    void BuildTiles();

    std::vector<STile> m_tiles;
    vec2 m_size;
    vec2 m_drawPos;
    std::string m_nameFormat;
};

class CDrawRepeatTransform : public CDrawRepeat, public ITransformable {
public:
    CDrawRepeatTransform(const char* nameFormat, vec2 size) : CDrawRepeat(nameFormat, size) {}
    CDrawRepeatTransform(const CDrawRepeatTransform& other) = default;

    void Draw() override;
    CDrawObject* Clone() override { return new CDrawRepeatTransform(*this); }
};

// --- atlas rectangle ---------------------------------------------------------

// The rectangle srcOrigin, srcSize of the atlas sprite, drawn unscaled at
// the position plus offset (where the rectangle sat in its untrimmed
// picture).
class CDrawObjectAtlas : public CDrawObject {
public:
    // Takes over the caller's reference on atlas.
    CDrawObjectAtlas(CBaseSprite* atlas, vec2 srcOrigin, vec2 srcSize, vec2 offset);
    // Shares the atlas with one more reference.
    CDrawObjectAtlas(const CDrawObjectAtlas& other);
    ~CDrawObjectAtlas() override;

    // Nothing while the own opacity is 0.
    void Render() override;
    CDrawObject* Clone() override { return new CDrawObjectAtlas(*this); }
    virtual void Draw() { Render(); }

    CBaseSprite* GetAtlasSprite() const { return m_atlasSprite; }
    vec2 GetRectOrigin() const { return m_srcOrigin; }
    vec2 GetRectSize() const { return m_srcSize; }
    // The offset it was built with (the map position of a campaign-map piece).
    vec2 GetSourcePos() const { return m_offset; }

protected:
    vec2 m_srcOrigin;
    vec2 m_srcSize;
    vec2 m_offset;
    CBaseSprite* m_atlasSprite = nullptr;
};

// Its Draw is both the atlas object's and the node's.
class CDrawObjectAtlasChild : public CDrawObjectAtlas, public IChildable {
public:
    CDrawObjectAtlasChild(CBaseSprite* atlas, vec2 srcOrigin, vec2 srcSize, vec2 offset)
        : CDrawObjectAtlas(atlas, srcOrigin, srcSize, offset) {}
    CDrawObjectAtlasChild(const CDrawObjectAtlasChild& other) = default;

    CDrawObject* Clone() override { return new CDrawObjectAtlasChild(*this); }
    void Draw() override { Render(); }
};

class CDrawObjectAtlasChildTransform : public CDrawObjectAtlasChild, public ITransformable {
public:
    CDrawObjectAtlasChildTransform(CBaseSprite* atlas, vec2 srcOrigin, vec2 srcSize, vec2 offset)
        : CDrawObjectAtlasChild(atlas, srcOrigin, srcSize, offset) {}
    CDrawObjectAtlasChildTransform(const CDrawObjectAtlasChildTransform& other) = default;

    CDrawObject* Clone() override { return new CDrawObjectAtlasChildTransform(*this); }
    // Under the node's world matrix.
    void Draw() override;
};
