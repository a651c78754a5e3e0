#pragma once
// A vertical list of rows (the player profiles, the records table).
//
// A row (CListItem) has up to three pictures: a background that is always
// shown and gives the row its size, a selection picture faded in while the
// row is selected and a highlight picture faded in while the pointer is over
// it. Its content goes into three parts placed at the left edge, the centre
// and the right edge of the row. A row's origin is its top-left corner.
//
// The list (CListGUI) stacks its rows top to bottom in the order they were
// added, selects the row under a press and deselects the others, and runs
// its double-click event for a second press at the same spot with the same
// button within 0.6 s. Rows are counted from 1 by GetItemNumber, InsertItem
// and ReplaceItem, and from 0 by RemoveItem.

#include "framework/action.h"
#include "framework/delegate.h"
#include "framework/layer.h"

#include <string>
#include <vector>

class CAutoPlaceLayer;
class CDrawObjectChild;
class CListGUI;

class CListItem : public CLayer {
public:
    using Event = Delegate<CListItem*, void*, void*>;

    enum : int {
        kCenter = 0,
        kLeft = 1,
        kRight = 2,
    };

    // Picture files; an empty name gives no picture of that kind.
    CListItem(std::string select, std::string background, std::string highlight);
    ~CListItem() override;

    // Replaces the pictures whose names are not empty (the old ones are
    // disposed of); with an automatic size the row takes the background's
    // size, else the selection picture's, else the highlight's. Three empty
    // names change nothing.
    void SetImages(std::string select, std::string background, std::string highlight);
    // Puts obj, centred in a slot of the given size, at the front of the
    // centre (kCenter), left (kLeft) or right (kRight) part. Another where,
    // or a null obj, adds nothing and obj stays with the caller.
    CListItem* AddContent(ITransformable* obj, vec2 size, int where);
    // The named child of the left, centre or right part, in that order.
    IChildable* FindChild(const std::string& name) const;

    // Fade the selection picture in or out and run m_onSelect / m_onDeselect,
    // also when the row already is in that state.
    void Select();
    void Deselect();
    bool IsSelected() const { return m_selected; }
    bool IsHighlighted() const { return m_highlighted; }

    // Sizes a row without pictures from its content, takes the content's
    // height when the height is 0, and places the three parts.
    void UpdateLayout();
    vec2 GetSize() const { return m_size; }
    // A fixed size: the pictures no longer set it.
    CListItem* SetSize(vec2 size);
    bool IsAutoSize() const { return m_autoSize; }
    // Summed width and largest height of the content slots.
    vec2 GetContentSize() const { return m_contentSize; }

    // Offsets of the three parts from their places.
    void SetShiftLeft(vec2 shift);
    void SetShiftCenter(vec2 shift);
    void SetShiftRight(vec2 shift);
    vec2 GetShiftLeft() const { return m_shiftLeft; }
    vec2 GetShiftCenter() const { return m_shiftCenter; }
    vec2 GetShiftRight() const { return m_shiftRight; }

    void SetTimeToSelect(float seconds) { m_timeToSelect = seconds; }
    void SetTimeToHighlight(float seconds) { m_timeToHighlight = seconds; }
    float GetTimeToSelect() const { return m_timeToSelect; }
    float GetTimeToHighlight() const { return m_timeToHighlight; }

    CDrawObjectChild* GetSelectPicture() const { return m_selectPicture; }
    CDrawObjectChild* GetHighlightPicture() const { return m_highlightPicture; }
    CDrawObjectChild* GetBackground() const { return m_background; }
    CAutoPlaceLayer* GetLeftLayer() const { return m_leftLayer; }
    CAutoPlaceLayer* GetCenterLayer() const { return m_centerLayer; }
    CAutoPlaceLayer* GetRightLayer() const { return m_rightLayer; }

    // Whether a screen point lies strictly inside the row's rectangle.
    bool Contains(vec2 pos) const;

    // Fades the highlight in when the pointer enters the row and nothing in
    // front took the move; out when it leaves.
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    // Plays "MouseEnter".
    virtual void OnMouseEnter();

    Event m_onSelect;
    Event m_onDeselect;

    // Set by the screen that fills the list. A row that is not selectable
    // ignores presses: the list neither selects nor deselects it, and a
    // double click on it runs nothing. Rows are selectable unless a screen
    // says otherwise, so lists that never set it behave as before.
    bool m_selectable = true;
    // The list the row was filled into, for handlers bound to the row.
    CListGUI* m_list = nullptr;

private:
    void FadeSelection(bool in);
    void FadeHighlight(bool in);

    CDrawObjectChild* m_selectPicture = nullptr;
    CDrawObjectChild* m_highlightPicture = nullptr;
    CDrawObjectChild* m_background = nullptr;
    CAutoPlaceLayer* m_leftLayer = nullptr;
    CAutoPlaceLayer* m_centerLayer = nullptr;
    CAutoPlaceLayer* m_rightLayer = nullptr;
    vec2 m_shiftLeft;
    vec2 m_shiftCenter;
    vec2 m_shiftRight;
    vec2 m_size;
    vec2 m_contentSize;
    bool m_autoSize = true;
    bool m_selected = false;
    bool m_highlighted = false;
    float m_timeToSelect = 0.15f;
    float m_timeToHighlight = 0.15f;
    bool m_pointerOutside = true;
    // One fade per picture, so that a deselect and a select in the same
    // press never fight over the selection picture.
    CAction m_selectFade;
    CAction m_highlightFade;
};

class CListGUI : public CLayer {
public:
    using Event = Delegate<CListItem*, void*, void*>;

    static constexpr float kDoubleClickTime = 0.6f;

    // space: the gap between rows.
    explicit CListGUI(float space);
    ~CListGUI() override;

    // The list takes the row over. A null row is ignored.
    void AddItem(CListItem* item);
    // Puts the row at position number (1 .. count + 1). Another number, or a
    // null row, is ignored and the row stays with the caller.
    void InsertItem(CListItem* item, int number);
    // Disposes of the row at index (0 .. count - 1) at the next update;
    // another index is ignored.
    void RemoveItem(int index);
    // The row at position number (1 .. count) is disposed of and item takes
    // its place; another number, or a null item, changes nothing and item
    // stays with the caller.
    void ReplaceItem(CListItem* item, int number);
    // The row's position counted from 1; 0 for a row that is not listed.
    int GetItemNumber(CListItem* item) const;
    int GetItemCount() const { return int(m_items.size()); }
    // The row at index (from 0), or null.
    CListItem* GetItem(int index) const;
    const std::vector<CListItem*>& GetItems() const { return m_items; }
    void DeselectAll();

    // Offsets handed to the parts of every row, now and later.
    void SetShiftLeftLayers(vec2 shift);
    void SetShiftCenterLayers(vec2 shift);
    void SetShiftRightLayers(vec2 shift);
    vec2 GetShiftLeftLayers() const { return m_shiftLeftLayers; }
    vec2 GetShiftCenterLayers() const { return m_shiftCenterLayers; }
    vec2 GetShiftRightLayers() const { return m_shiftRightLayers; }
    // Fade times handed to every row now in the list and to rows added
    // later; rows keep their own times until one is set here.
    void SetTimeToSelect(float seconds);
    void SetTimeToHighlight(float seconds);

    // Width of the widest row; height of the rows and the gaps between them
    // (minus one gap for an empty list, which so takes no press).
    vec2 GetSize() const { return m_size; }
    CAutoPlaceLayer* GetItemLayer() const { return m_itemLayer; }
    bool IsClickPending() const { return m_clickPending; }

    // Ages the pending first click.
    void Update(float dt) override;
    // After the rows' content had the press: the double click, then the
    // selection.
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;

    Event m_onDoubleClick;

private:
    bool Contains(vec2 pos) const;
    // Sizes, the slot and the list's stored settings for a row about to be
    // placed at child index (the placement layer's order).
    void Place(CListItem* item, int childIndex);

    bool m_clickPending = false;
    float m_clickTime = 0;
    vec2 m_clickPos;
    int m_clickButton = 0;
    CAutoPlaceLayer* m_itemLayer = nullptr;
    std::vector<CListItem*> m_items;
    vec2 m_size;
    vec2 m_shiftLeftLayers;
    vec2 m_shiftCenterLayers;
    vec2 m_shiftRightLayers;
    bool m_hasTimeToSelect = false;
    bool m_hasTimeToHighlight = false;
    float m_timeToSelect = 0;
    float m_timeToHighlight = 0;
};
