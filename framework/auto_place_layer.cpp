/*
 * Keeps a map from child object to slot size and offset beside the child list inherited from the
 * layer, and turns both into positions. Adding a child, changing a stored value and changing the
 * alignment all end in Arrange, which drops entries of departed children, measures the run and
 * moves each transformable child. Update compares the child count with the one recorded by the
 * last Arrange, so departures are noticed without any notification.
 */
#include "framework/auto_place_layer.h"

#include "framework/checked_cast.h"
#include "engine/core/message_box.h"

#include <algorithm>
#include <set>

void CAutoPlaceLayer::AddChild(IChildable* child, int index) {
    if (!child) return;
    CLayer::AddChild(child, index);
    if (ITransformable* t = CheckedCast<ITransformable>(child)) m_sizes[t] = SSlot();
    else sysMessageBox("CAutoPlaceLayer::AddChild takes only ITransformable inheritor!", "Error", 0);
    Arrange();
}

void CAutoPlaceLayer::AddChild(ITransformable* obj, vec2 size, vec2 offset, int index) {
    if (!obj) return;
    if (IChildable* child = CheckedCast<IChildable>(obj)) {
        // The qualified call skips this class's own override, which would store an empty slot and
        // arrange before the real size is known.
        CLayer::AddChild(child, index);
        m_sizes[obj] = SSlot{size, offset};
    } else {
        sysMessageBox("CAutoPlaceLayer::AddChild takes only IChildable inheritor!", "Error", 0);
    }
    Arrange();
}

vec2 CAutoPlaceLayer::GetChildSize(ITransformable* obj) const {
    auto it = m_sizes.find(obj);
    return it != m_sizes.end() ? it->second.size : vec2();
}

vec2 CAutoPlaceLayer::GetChildOffset(ITransformable* obj) const {
    auto it = m_sizes.find(obj);
    return it != m_sizes.end() ? it->second.offset : vec2();
}

CAutoPlaceLayer::SSlot* CAutoPlaceLayer::SlotAt(int index) {
    ITransformable* t = CheckedCast<ITransformable>(GetChild(index));
    // Indexing the map inserts an empty slot when the child has none, which is why the index
    // getters are not const.
    return t ? &m_sizes[t] : nullptr;
}

vec2 CAutoPlaceLayer::GetChildSize(int index) {
    SSlot* slot = SlotAt(index);
    return slot ? slot->size : vec2();
}

vec2 CAutoPlaceLayer::GetChildOffset(int index) {
    SSlot* slot = SlotAt(index);
    return slot ? slot->offset : vec2();
}

bool CAutoPlaceLayer::IsLiveChild(const ITransformable* obj) const {
    if (!obj) return false;
    for (IChildable* c : m_children)
        if (c && c->IsLive() && CheckedCast<ITransformable>(c) == obj) return true;
    return false;
}

bool CAutoPlaceLayer::SetChildSize(ITransformable* obj, vec2 size) {
    // Without this check the map access below would create an entry for an object that is not a
    // child.
    if (!IsLiveChild(obj)) return false;
    m_sizes[obj].size = size;
    Arrange();
    return true;
}

void CAutoPlaceLayer::SetChildOffset(ITransformable* obj, vec2 offset) {
    if (!IsLiveChild(obj)) return;
    m_sizes[obj].offset = offset;
    Arrange();
}

void CAutoPlaceLayer::SetChildSize(int index, vec2 size) {
    if (ITransformable* t = CheckedCast<ITransformable>(GetChild(index))) SetChildSize(t, size);
}

void CAutoPlaceLayer::SetChildOffset(int index, vec2 offset) {
    if (ITransformable* t = CheckedCast<ITransformable>(GetChild(index))) SetChildOffset(t, offset);
}

void CAutoPlaceLayer::SetAlign(int flags) {
    m_align = flags;
    Arrange();
}

float CAutoPlaceLayer::GetLength() const {
    // Gaps come from the count saved by the last Arrange: three slots 20 long with spacing 5 give
    // 2 * 5 + 60 = 70.
    float length = float(m_arrangedCount - 1) * m_spacing;
    for (const auto& entry : m_sizes) length += m_orientation == kRow ? entry.second.size.x : entry.second.size.y;
    return length;
}

float CAutoPlaceLayer::GetThickness() const {
    float thickness = 0;
    for (const auto& entry : m_sizes)
        thickness = std::max(thickness, m_orientation == kRow ? entry.second.size.y : entry.second.size.x);
    return thickness;
}

void CAutoPlaceLayer::Update(float) {
    if (GetChildCount() != m_arrangedCount) Arrange();
}

void CAutoPlaceLayer::Arrange() {
    // Entries of children that have left: compared by address only, since
    // such a child may be deleted already.
    std::set<ITransformable*> live;
    for (IChildable* c : m_children)
        if (c && c->IsLive())
            if (ITransformable* t = CheckedCast<ITransformable>(c)) live.insert(t);
    for (auto it = m_sizes.begin(); it != m_sizes.end();) it = live.count(it->first) ? std::next(it) : m_sizes.erase(it);

    // Must precede GetLength, which reads this count, and follow the pruning above, since stale
    // entries would lengthen the run.
    m_arrangedCount = GetChildCount();
    float length = GetLength();
    vec2 s;
    // For a centred row with spacing 10 and widths 40 and 60, the length is 110, so s.x starts at
    // -55; the slot centres land at -35 and 25, and the run ends at 55.
    if (m_orientation == kRow) {
        int along = m_align & 0x0F;
        s.x = along == 1 ? 0 : (along == 0 ? -length / 2 : -length);
    } else if (m_orientation == kColumn) {
        int along = m_align & 0xF0;
        s.y = along == 0x10 ? 0 : (along == 0 ? -length / 2 : -length);
    }

    // From the back of the list to the front, so that the front child (the
    // one added last at index 0) ends at the far end of the run.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        IChildable* c = *it;
        if (!c || !c->IsLive()) continue;
        ITransformable* t = CheckedCast<ITransformable>(c);
        SSlot slot = t ? m_sizes[t] : SSlot();
        float w = slot.size.x, h = slot.size.y;
        if (t) {
            vec2 cross;
            if (m_orientation == kRow) cross.y = (m_align & 0x10) ? 0 : ((m_align & 0x20) ? -h : -h / 2);
            else if (m_orientation == kColumn) cross.x = (m_align & 0x01) ? 0 : ((m_align & 0x02) ? -w : -w / 2);
            // A 40 by 20 slot with offset (20, 10) puts the child's origin exactly on the slot's
            // top-left corner.
            t->Move(s + cross + vec2(w / 2, h / 2) - slot.offset);
            t->SnapToPixel();
        }
        // Children that are not transformable also advance by one gap, in step with the count used
        // for the length.
        if (m_orientation == kRow) s.x += w + m_spacing;
        else s.y += h + m_spacing;
    }
}
