#include "gui/list.h"

#include "framework/action_modifier.h"
#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"

#include <algorithm>
#include <utility>

namespace {

// A new picture of file in place of *slot; the old one is disposed of, so
// that it is not drawn on, forgotten, under the new one.
void ReplacePicture(CDrawObjectChild** slot, const std::string& file) {
    if (*slot) (*slot)->Destroy();
    *slot = new CDrawObjectChild(file);
    (*slot)->SetPos(vec2());
}

bool StrictlyInside(vec2 p, vec2 origin, vec2 size) {
    return origin.x < p.x && p.x < origin.x + size.x && origin.y < p.y && p.y < origin.y + size.y;
}

}  // namespace

// --- CListItem -----------------------------------------------------------------

CListItem::CListItem(std::string select, std::string background, std::string highlight) {
    m_leftLayer = new CAutoPlaceLayer(0, CAutoPlaceLayer::kRow, 1);
    m_centerLayer = new CAutoPlaceLayer(0, CAutoPlaceLayer::kRow, 0);
    m_rightLayer = new CAutoPlaceLayer(0, CAutoPlaceLayer::kRow, 2);
    // Each at the front: the right part ends up in front of the others.
    AddChild(m_leftLayer, 0);
    AddChild(m_centerLayer, 0);
    AddChild(m_rightLayer, 0);
    SetImages(std::move(select), std::move(background), std::move(highlight));
}

CListItem::~CListItem() = default;

void CListItem::SetImages(std::string select, std::string background, std::string highlight) {
    if (select.empty() && background.empty() && highlight.empty()) return;
    // A replaced picture shows the state the row is in.
    if (!highlight.empty()) {
        m_highlightFade.Stop();
        ReplacePicture(&m_highlightPicture, highlight);
        m_highlightPicture->SetOpacity(m_highlighted ? 1.0f : 0.0f);
    }
    if (!select.empty()) {
        m_selectFade.Stop();
        ReplacePicture(&m_selectPicture, select);
        m_selectPicture->SetOpacity(m_selected ? 1.0f : 0.0f);
    }
    if (!background.empty()) ReplacePicture(&m_background, background);

    // Behind the content, the background drawn first.
    for (CDrawObjectChild* picture : {m_highlightPicture, m_selectPicture, m_background}) {
        if (!picture) continue;
        if (picture->GetParent() == this) MoveChildToBack(picture);
        else AddChild(picture, -1);
    }
    if (m_autoSize) {
        if (m_background) m_size = m_background->GetSize();
        else if (m_selectPicture) m_size = m_selectPicture->GetSize();
        else if (m_highlightPicture) m_size = m_highlightPicture->GetSize();
    }
    UpdateLayout();
}

CListItem* CListItem::AddContent(ITransformable* obj, vec2 size, int where) {
    CAutoPlaceLayer* part = where == kCenter ? m_centerLayer
                            : where == kLeft ? m_leftLayer
                            : where == kRight ? m_rightLayer
                                              : nullptr;
    if (!obj || !part) return this;
    part->AddChild(obj, size, vec2(), 0);
    m_contentSize = vec2(m_contentSize.x + size.x, std::max(m_contentSize.y, size.y));
    UpdateLayout();
    return this;
}

IChildable* CListItem::FindChild(const std::string& name) const {
    for (const CAutoPlaceLayer* part : {m_leftLayer, m_centerLayer, m_rightLayer})
        if (IChildable* child = part->FindChild(name)) return child;
    return nullptr;
}

void CListItem::FadeSelection(bool in) {
    if (!m_selectPicture) return;
    m_selectFade.Stop();
    m_selectFade = ActOpacityTo(m_selectPicture, in ? 1.0f : 0.0f, m_timeToSelect, 0, 0);
    Run(m_selectFade);
}

void CListItem::FadeHighlight(bool in) {
    if (!m_highlightPicture) return;
    m_highlightFade.Stop();
    m_highlightFade = ActOpacityTo(m_highlightPicture, in ? 1.0f : 0.0f, m_timeToHighlight, 0, 0);
    Run(m_highlightFade);
}

void CListItem::Select() {
    FadeSelection(true);
    m_selected = true;
    m_onSelect.Run(this, nullptr, nullptr);
}

void CListItem::Deselect() {
    FadeSelection(false);
    m_selected = false;
    m_onDeselect.Run(this, nullptr, nullptr);
}

void CListItem::UpdateLayout() {
    if (!m_background && !m_selectPicture && !m_highlightPicture && m_autoSize) m_size = m_contentSize;
    else if (m_size.y == 0) m_size.y = m_contentSize.y;
    const float w = m_size.x, h = m_size.y;
    m_leftLayer->Move(vec2(0, h / 2) + m_shiftLeft);
    m_rightLayer->Move(vec2(w, h / 2) + m_shiftRight);
    m_centerLayer->Move(vec2(w / 2, h / 2) + m_shiftCenter);
}

CListItem* CListItem::SetSize(vec2 size) {
    m_size = size;
    m_autoSize = false;
    UpdateLayout();
    return this;
}

void CListItem::SetShiftLeft(vec2 shift) {
    m_shiftLeft = shift;
    UpdateLayout();
}

void CListItem::SetShiftCenter(vec2 shift) {
    m_shiftCenter = shift;
    UpdateLayout();
}

void CListItem::SetShiftRight(vec2 shift) {
    m_shiftRight = shift;
    UpdateLayout();
}

bool CListItem::Contains(vec2 pos) const { return StrictlyInside(pos, LocalToWorld(vec2()), m_size); }

void CListItem::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    (void)buttons;
    if (!Contains(pos)) {
        if (m_highlighted) FadeHighlight(false);
        m_highlighted = false;
        m_pointerOutside = true;
        return;
    }
    if (*handled) {
        // Something in front has the pointer: entering the row later counts
        // as a new entry.
        m_pointerOutside = true;
        return;
    }
    *handled = true;
    if (!m_highlightPicture || m_highlighted) return;
    FadeHighlight(true);
    m_highlighted = true;
    if (m_pointerOutside) {
        OnMouseEnter();
        m_pointerOutside = false;
    }
}

void CListItem::OnMouseEnter() {
    // The row owns the player, which deletes itself when done.
    if (CSoundPlayer* player = CreateSound("MouseEnter", kSoundEffect, true, true)) AddChild(player, 0);
}

// --- CListGUI ------------------------------------------------------------------

CListGUI::CListGUI(float space) : m_size(0, -space) {
    m_itemLayer = new CAutoPlaceLayer(space, CAutoPlaceLayer::kColumn, 0);
    m_itemLayer->SetAlign(0x11);
    AddChild(m_itemLayer, 0);
}

CListGUI::~CListGUI() = default;

CListItem* CListGUI::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)] : nullptr;
}

void CListGUI::Place(CListItem* item, int childIndex) {
    const vec2 s = item->GetSize();
    m_size.x = std::max(m_size.x, s.x);
    m_size.y += m_itemLayer->GetSpacing() + s.y;
    // The row's origin is its top-left corner, so it is offset by half its
    // size from the slot's centre.
    m_itemLayer->AddChild(item, s, s * 0.5f, childIndex);
    item->SetShiftLeft(m_shiftLeftLayers);
    item->SetShiftRight(m_shiftRightLayers);
    item->SetShiftCenter(m_shiftCenterLayers);
    if (m_hasTimeToSelect) item->SetTimeToSelect(m_timeToSelect);
    if (m_hasTimeToHighlight) item->SetTimeToHighlight(m_timeToHighlight);
}

void CListGUI::AddItem(CListItem* item) {
    if (!item) return;
    // The placement layer places its last child first: new rows go to the
    // front of its list to come out at the bottom.
    Place(item, 0);
    m_items.push_back(item);
}

void CListGUI::InsertItem(CListItem* item, int number) {
    const int count = GetItemCount();
    if (!item || number < 1 || number > count + 1) return;
    // Rows stand in the placement layer in reverse order: the new row goes
    // right behind the row that has this number now. The row is found by
    // pointer, since rows removed in this frame are still in the child list.
    const int childIndex =
        number <= count ? m_itemLayer->GetChildIndex(m_items[size_t(number - 1)]) + 1 : 0;
    Place(item, childIndex);
    m_items.insert(m_items.begin() + (number - 1), item);
}

void CListGUI::RemoveItem(int index) {
    if (index < 0 || index >= GetItemCount()) return;
    CListItem* row = m_items[size_t(index)];
    // The slot keeps the height the row was added with.
    m_size.y -= m_itemLayer->GetChildSize(row).y + m_itemLayer->GetSpacing();
    m_itemLayer->RemoveChild(row, true);
    m_items.erase(m_items.begin() + index);
}

void CListGUI::ReplaceItem(CListItem* item, int number) {
    if (!item || number < 1 || number > GetItemCount()) return;
    RemoveItem(number - 1);
    InsertItem(item, number);
}

int CListGUI::GetItemNumber(CListItem* item) const {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? 0 : int(it - m_items.begin()) + 1;
}

void CListGUI::DeselectAll() {
    // A copy: a listener may add or remove rows.
    const std::vector<CListItem*> rows = m_items;
    for (CListItem* row : rows) row->Deselect();
}

void CListGUI::SetShiftLeftLayers(vec2 shift) {
    m_shiftLeftLayers = shift;
    for (CListItem* row : m_items) row->SetShiftLeft(shift);
}

void CListGUI::SetShiftCenterLayers(vec2 shift) {
    m_shiftCenterLayers = shift;
    for (CListItem* row : m_items) row->SetShiftCenter(shift);
}

void CListGUI::SetShiftRightLayers(vec2 shift) {
    m_shiftRightLayers = shift;
    for (CListItem* row : m_items) row->SetShiftRight(shift);
}

void CListGUI::SetTimeToSelect(float seconds) {
    m_timeToSelect = seconds;
    m_hasTimeToSelect = true;
    for (CListItem* row : m_items) row->SetTimeToSelect(seconds);
}

void CListGUI::SetTimeToHighlight(float seconds) {
    m_timeToHighlight = seconds;
    m_hasTimeToHighlight = true;
    for (CListItem* row : m_items) row->SetTimeToHighlight(seconds);
}

bool CListGUI::Contains(vec2 pos) const { return StrictlyInside(pos, LocalToWorld(vec2()), m_size); }

void CListGUI::Update(float dt) {
    m_clickTime += dt;
    if (m_clickTime > kDoubleClickTime) {
        m_clickTime = 0;
        m_clickPending = false;
    }
}

void CListGUI::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (button == 2) return;
    if (!Contains(pos)) return;
    // A copy: listeners may add or remove rows.
    const std::vector<CListItem*> rows = m_items;

    if (m_clickPending && m_clickTime <= kDoubleClickTime && pos == m_clickPos && button == m_clickButton) {
        m_clickPending = false;
        m_clickTime = 0;
        for (CListItem* row : rows) {
            if (!row->m_selectable || !row->Contains(pos)) continue;
            if (!*handled) {
                *handled = true;
                m_onDoubleClick.Run(row, nullptr, nullptr);
            }
            break;
        }
    } else {
        m_clickPending = true;
        m_clickTime = 0;
        m_clickPos = pos;
        m_clickButton = button;
    }

    // One press selects at most one row; a press that selects none gives
    // the selection back to the row that had it.
    CListItem* previous = nullptr;
    bool selectedOne = false;
    for (CListItem* row : rows) {
        if (!row->m_selectable) continue;
        if (row->IsSelected()) previous = row;
        if (!*handled && row->Contains(pos)) {
            *handled = true;
            row->Select();
            selectedOne = true;
        } else {
            row->Deselect();
        }
    }
    if (!selectedOne && previous) previous->Select();
}
