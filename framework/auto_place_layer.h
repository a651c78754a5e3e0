#pragma once
// A layer that lays its children out in one row or one column. Each child
// gets a slot of a stored size; slots follow each other with a fixed gap,
// and the whole run is aligned to the layer's origin. The list widget and
// its items are built on it.
//
// The layout is redone when a child is added, a stored size or offset or
// the alignment changes, and at the next update after the number of live
// children has changed (children destroyed or detached).

#include "framework/layer.h"

#include <map>

class CAutoPlaceLayer : public CLayer {
public:
    enum : int {
        kColumn = 0,
        kRow = 1,
    };

    // align: along a row the low nibble (1 left, 0 centre, else right), along
    // a column the high nibble (0x10 top, 0 centre, else bottom); across the
    // run 0x10 top / 0x20 bottom for a row, 0x01 left / 0x02 right for a
    // column, centred when neither is set. Other orientations place along y
    // without alignment.
    CAutoPlaceLayer(float spacing, int orientation, int align)
        : m_align(align), m_orientation(orientation), m_spacing(spacing) {}
    ~CAutoPlaceLayer() override = default;

    // A child without a slot size (0, 0). Only transformable children are
    // placed; another kind is reported and takes a slot of no size.
    void AddChild(IChildable* child, int index = 0) override;
    // The child's origin goes to the centre of its slot less offset (a child
    // whose origin is its top-left corner takes offset = size / 2).
    void AddChild(ITransformable* obj, vec2 size, vec2 offset, int index = 0);

    // The stored values; (0, 0) for an object without them.
    vec2 GetChildSize(ITransformable* obj) const;
    vec2 GetChildOffset(ITransformable* obj) const;
    vec2 GetChildSize(int index);
    vec2 GetChildOffset(int index);
    // Only for a live child; the result tells whether obj is one.
    bool SetChildSize(ITransformable* obj, vec2 size);
    void SetChildOffset(ITransformable* obj, vec2 offset);
    void SetChildSize(int index, vec2 size);
    void SetChildOffset(int index, vec2 offset);

    void SetAlign(int flags);
    float GetSpacing() const { return m_spacing; }
    // The run's extent along it: the slots and the gaps between them.
    float GetLength() const;
    // The largest slot across the run; 0 without slots.
    float GetThickness() const;

    // Re-arranges when the number of live children has changed.
    void Update(float dt) override;

    void Arrange();

private:
    struct SSlot {
        vec2 size;
        vec2 offset;
    };

    // The slot of the child at a live position; null when there is none or
    // the child is not transformable.
    SSlot* SlotAt(int index);
    // Compared by address, so that obj need not exist any more.
    bool IsLiveChild(const ITransformable* obj) const;

    int m_align;
    int m_orientation;
    float m_spacing;
    std::map<ITransformable*, SSlot> m_sizes;
    int m_arrangedCount = 0;
};
