#pragma once
// CToolTip: the framed panel that comes up while the pointer rests on
// something. At most one is shown: making a new one hides the one before.
// A tooltip is a column of rows on a frame of nine pictures sized to the
// rows, placed beside the rectangle it describes, inside the 1228-pixel
// content area of the screen and clear of the HUD's top bar.
//
// Openers may keep the pointer after the tooltip is gone (replaced, or
// destroyed with the tooltip layer): they hold its id as well, or call the
// static Hide, which only compares the pointer.

#include "framework/delegate.h"
#include "framework/draw_object.h"
#include "framework/layer.h"
#include "framework/math.h"

#include <string>
#include <vector>

class CAutoPlaceLayer;
class SMoney;

// What the HUD tells the tooltips about the places they keep clear of.
struct SHudZones {
    float m_topBarHeight = 0;
    float m_clockDeadZone = 0;
    float m_rowLength = 0;       // the resource row
    float m_rowThickness = 0;
    float m_centerDeadZone = 0;
};

// The current level's HUD answers through this; without one, tooltips keep
// only to the screen's edges.
class IHudZones {
public:
    virtual ~IHudZones() = default;
    virtual SHudZones GetHudZones() const = 0;
};

class CToolTip : public CLayer {
public:
    static const sColor4c kTitleColor;
    static const sColor4c kTextColor;
    static const sColor4c kWarningColor;

    // Hides the current tooltip, becomes it, and fades in on the tooltip
    // layer (invisible while that layer is paused).
    CToolTip(vec2 anchor, vec2 extent);
    ~CToolTip() override;

    static CToolTip* GetCurrent() { return s_current; }
    // Fades out and destroys itself, only while it is the current one.
    void Hide();
    // The same for a pointer that may be stale: nothing unless it is the
    // current tooltip.
    static void Hide(CToolTip* tip);

    static void SetHudZones(const IHudZones* zones) { s_zones = zones; }

    // One row: a title, the amounts' icons each with its amount, worker
    // icons. Nothing when neither amounts nor workers hold anything.
    void AddResourceBlock(const std::string& titleId, const SMoney* amounts, bool showAmounts,
                          const std::vector<int>* workers, const SMoney* owned, bool warningTitle);
    // Builds the frame behind the content; its size.
    vec2 BuildBackground();
    // Centred over the rectangle, kept on the screen and off the HUD.
    void Place();
    // For a dot of a map picture of size area, centred on the screen.
    void PlaceOnMap(vec2 area);
    // Left of the anchor, beside the clock.
    void PlaceLeftOfAnchor();

    CAutoPlaceLayer* GetContent() const { return m_content; }
    vec2 GetAnchor() const { return m_anchor; }
    vec2 GetExtent() const { return m_extent; }
    // The frame's layer and size after the last placement.
    CLayer* GetFrame() const { return m_frame; }
    vec2 GetFrameSize() const { return m_frameSize; }

    Delegate<void*, void*, void*> m_onHide;

protected:
    // A row in the caption font, title colour.
    void AddTitle(const std::u16string& text);
    // A row in the text font; wrap 0 keeps one line.
    void AddText(const std::u16string& text, sColor4c color, int wrap);
    void AddSpacer(vec2 size = vec2(0, 1));
    void AddRow(ITransformable* row, vec2 size);
    static std::u16string Tr(const std::string& id);

    std::string m_textFont = "data/Fonts/SmallWhite.fnt";
    std::string m_captionFont = "data/Fonts/SmallWhite.fnt";
    CAutoPlaceLayer* m_content = nullptr;
    vec2 m_anchor;
    vec2 m_extent;

private:
    // The first tooltip loads what every tooltip draws with, for the run.
    void KeepResources();

    static CToolTip* s_current;
    static const IHudZones* s_zones;
    CLayer* m_frame = nullptr;
    vec2 m_frameSize;
};

// The hidden layer that keeps what tooltips draw with (made on the first
// call, at the back of the tooltip layer); null without a tooltip layer.
CLayer* ToolTipResourceLayer();
// Drops the frame pictures, fonts and icons that tooltips keep loaded once
// the first one has been made.
void FreeToolTipResources();

// The screen's content area: its left margin and width.
struct SContentArea {
    float m_margin;
    float m_width;
};
SContentArea GetContentArea(vec2 screen);

// One piece of a tooltip's frame: a picture stretched to a size.
class CToolTipPiece : public CDrawObjectVertexMod, public IChildable {
public:
    explicit CToolTipPiece(const std::string& file) : CDrawObjectVertexMod(file) {}
    void Draw() override { Render(); }
};
