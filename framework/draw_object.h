#pragma once
// Draw objects: one engine sprite with a render state, a drawing position
// and a colour. CDrawObject itself is no scene node; CDrawObjectChild makes
// it one and CDrawObjectTransform gives it its own transform. Two variants
// draw a changed rectangle: a cut-out of the sprite (load bars, sliders) and
// a sprite with four movable corners (swaying trees).
//
// Sprites are shared by file name in the engine's sprite table; a draw
// object holds exactly one reference on its sprite.

#include "framework/childable.h"
#include "framework/colorable.h"
#include "framework/delegate.h"
#include "framework/transformable.h"

#include <memory>
#include <string>

class CBaseSprite;

class CDrawObject : public IColorable, public IDelegateCalled {
public:
    CDrawObject();
    explicit CDrawObject(const std::string& file);
    CDrawObject(const std::string& file, const std::string& alphaFile);
    // Takes over the caller's reference on sprite.
    explicit CDrawObject(CBaseSprite* sprite);
    // Shares the sprite with one more reference.
    CDrawObject(const CDrawObject& other);
    CDrawObject& operator=(const CDrawObject&) = delete;
    ~CDrawObject() override;

    void OnColorChanged() override {}
    // The position of the sprite's top-left corner under the current
    // drawing transform.
    virtual void SetPos(vec2 pos) { m_pos = pos; }
    virtual vec2 GetPos() const { return m_pos; }
    // The sprite's size; (0, 0) without one.
    virtual vec2 GetSize();
    // The whole sprite at the position cut to whole pixels, in the effective
    // colour; nothing while that colour is fully transparent.
    virtual void Render();
    virtual CBaseSprite* GetSprite() { return m_sprite; }
    // Holds a reference on sprite instead of the old one (null: none).
    virtual void SetSprite(CBaseSprite* sprite);
    virtual CDrawObject* Clone() { return new CDrawObject(*this); }

    sRenderState GetRenderState() const { return m_renderState; }
    void SetRenderState(const sRenderState& state) { m_renderState = state; }
    void MoveBy(vec2 offset) { SetPos(GetPos() + offset); }
    // Puts the fraction anchor of the picture on the drawing origin
    // ((0.5, 0.5) centres it).
    void SetAnchor(vec2 anchor);

protected:
    CBaseSprite* m_sprite = nullptr;
    sRenderState m_renderState{4, 4, 1, 0x65};
    vec2 m_pos;
};

// A draw object in a layer.
class CDrawObjectChild : public CDrawObject, public IChildable {
public:
    CDrawObjectChild() = default;
    explicit CDrawObjectChild(const std::string& file) : CDrawObject(file) {}
    CDrawObjectChild(const std::string& file, const std::string& alphaFile) : CDrawObject(file, alphaFile) {}
    CDrawObjectChild(const CDrawObjectChild& other) = default;

    void Draw() override { Render(); }
    CDrawObject* Clone() override { return new CDrawObjectChild(*this); }
};

// A draw object with its own transform: drawn at its position under its
// world matrix. Its position as a picture (CDrawObject::GetPos) and as a
// node (ITransformable::GetPos) are two things; callers name the one
// they mean.
class CDrawObjectTransform : public CDrawObjectChild, public ITransformable {
public:
    CDrawObjectTransform() = default;
    explicit CDrawObjectTransform(const std::string& file) : CDrawObjectChild(file) {}
    CDrawObjectTransform(const std::string& file, const std::string& alphaFile)
        : CDrawObjectChild(file, alphaFile) {}
    // Transform values copied, matrices reset.
    CDrawObjectTransform(const CDrawObjectTransform& other) = default;

    void Draw() override;
    CDrawObject* Clone() override { return new CDrawObjectTransform(*this); }
};

// A named position in a layout: a node without a picture.
class CPointChild : public CDrawObjectChild {
public:
    CPointChild() = default;
};

// A cut-out of the sprite from its top-left corner: widgets change the
// visible size against the full size to show a fill level.
class CDrawObjectChildCut : public CDrawObjectTransform {
public:
    CDrawObjectChildCut() = default;
    explicit CDrawObjectChildCut(const std::string& file);
    CDrawObjectChildCut(const CDrawObjectChildCut& other);

    vec2 GetSize() override { return m_visibleSize; }
    virtual void SetSize(vec2 size) { m_visibleSize = size; }
    vec2 GetFullSize() const { return m_fullSize; }
    // Tests the own opacity only: under a transparent layer it still draws,
    // fully transparent.
    void Render() override;
    void SetSprite(CBaseSprite* sprite) override;
    CDrawObject* Clone() override { return new CDrawObjectChildCut(*this); }

protected:
    vec2 m_fullSize;
    vec2 m_visibleSize;
    vec2 m_srcOffset;
};

// The whole sprite mapped onto a quadrilateral whose corners can be moved.
class CDrawObjectVertexMod : public CDrawObject {
public:
    CDrawObjectVertexMod() = default;
    explicit CDrawObjectVertexMod(const std::string& file);
    // Its own copy of the corner offsets, when the source has any.
    CDrawObjectVertexMod(const CDrawObjectVertexMod& other);

    vec2 GetSize() override { return m_size; }
    virtual void SetSize(vec2 size) { m_size = size; }
    void Render() override;
    void SetSprite(CBaseSprite* sprite) override;
    CDrawObject* Clone() override { return new CDrawObjectVertexMod(*this); }

    // Corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left;
    // others are ignored.
    void SetVertexOffset(int corner, vec2 offset);
    vec2 GetVertexOffset(int corner) const;

protected:
    vec2 m_size;
    std::unique_ptr<vec2[]> m_vertexOffsets;    // four, made by the first SetVertexOffset
};

// The moved-corner draw object in a layer.
class CDrawObjectVertexModChild : public CDrawObjectVertexMod, public IChildable {
public:
    CDrawObjectVertexModChild() = default;
    CDrawObjectVertexModChild(const CDrawObjectVertexModChild& other) = default;

    void Draw() override { Render(); }
    CDrawObject* Clone() override { return new CDrawObjectVertexModChild(*this); }
};

// ... with its own transform.
class CDrawObjectVertexModTransform : public CDrawObjectVertexModChild, public ITransformable {
public:
    CDrawObjectVertexModTransform() = default;
    CDrawObjectVertexModTransform(const CDrawObjectVertexModTransform& other) = default;

    void Draw() override;
    CDrawObject* Clone() override { return new CDrawObjectVertexModTransform(*this); }
};
