/*
 * Builds the framed panel, swaps it with the one before and finds a place for it on the screen.
 * The constructor hides the current tooltip, takes its place and starts the fade-in while still
 * empty; a subclass then adds rows and finishes with a placement method. Placement measures the
 * rows and builds the frame around them, so rows added later would not be counted. s_current is
 * the shared state by which Hide and the destructor tell the live tooltip from one on its way out.
 */
#include "levelui/tool_tip.h"

#include "framework/act_call_func.h"
#include "framework/action_modifier.h"
#include "framework/auto_place_layer.h"
#include "framework/money.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "levelui/flow_numbers.h"
#include "levelui/tool_tip_kinds.h"

#include <cmath>

const sColor4c CToolTip::kTitleColor(46, 35, 93, 255);
const sColor4c CToolTip::kTextColor(89, 55, 13, 255);
const sColor4c CToolTip::kWarningColor(255, 0, 0, 255);
CToolTip* CToolTip::s_current = nullptr;
const IHudZones* CToolTip::s_zones = nullptr;

namespace {

const char kFrame[] = "data/Menu/ToolTips/ToolTipBg/";

const char* const kPieces[] = {"upper_left", "upper_right", "upper", "lower_left", "lower_right",
                               "lower",      "left",        "right", "bg"};

// A hidden layer at the back of the tooltip layer holding what tooltips
// draw with, so that hovering from one thing to the next loads nothing
// again. It goes with the scene, before the renderer closes.
CLayer* g_kept = nullptr;
// Kept beside g_kept because the scene may destroy the layer and leave that pointer dangling;
// IsAlive is asked about the id before the pointer is used.
int g_keptId = 0;

float Whole(float v) { return std::trunc(v); }

// The digits of n with the player's separator between groups of three.
std::string Amount(int n) {
    const std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    const std::string sep = GetNumberSeparator();
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 has seven
        // digits, so it comes before i = 1 and i = 4, giving 1, 234 and 567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

SContentArea GetContentArea(vec2 screen) {
    if (screen.x > 1228) return {Whole((screen.x - 1228) / 2), 1228};
    return {0, Whole(screen.x)};
}

CToolTip::CToolTip(vec2 anchor, vec2 extent) : m_anchor(anchor), m_extent(extent) {
    m_content = new CAutoPlaceLayer(0, CAutoPlaceLayer::kColumn, 0);
    // The old tooltip is hidden before s_current changes, since Hide does nothing for one that is
    // not current and the old one would stay up.
    if (s_current) s_current->Hide();
    s_current = this;
    CLayer* layer = CRootLayer::Get()->m_tooltips;
    if (layer && layer->IsPaused()) SetVisible(false);
    if (layer) layer->AddChild(this, 0);
    AddChild(m_content, 0);
    SetOpacity(0);
    Run(ActOpacityTo(this, 1.0f, 0.1f, 0, 0));
    KeepResources();
}

CLayer* ToolTipResourceLayer() {
    if (g_kept && IChildable::IsAlive(g_keptId)) return g_kept;
    g_kept = nullptr;
    g_keptId = 0;
    CLayer* layer = CRootLayer::Get()->m_tooltips;
    if (!layer) return nullptr;
    g_kept = new CLayer();
    g_keptId = g_kept->GetId();
    g_kept->SetName("kept");
    g_kept->SetVisible(false);
    g_kept->SetMouseEnable(false);
    layer->AddChild(g_kept, -1);
    return g_kept;
}

void CToolTip::KeepResources() {
    if (g_kept && IChildable::IsAlive(g_keptId)) return;
    CLayer* kept = ToolTipResourceLayer();
    if (!kept) return;
    for (const char* piece : kPieces) kept->AddChild(new CDrawObjectChild(std::string(kFrame) + piece + ".png"), -1);
    kept->AddChild(new CTextLabelBM<unsigned short>(m_textFont, u"", 0), -1);
    kept->AddChild(new CTextLabelBM<unsigned short>(m_captionFont, u"", 0), -1);
}

void FreeToolTipResources() {
    if (g_kept && IChildable::IsAlive(g_keptId)) g_kept->Destroy();
    g_kept = nullptr;
    g_keptId = 0;
    FreeResourceIcons();
}

CToolTip::~CToolTip() {
    if (s_current == this) s_current = nullptr;
}

void CToolTip::Hide() {
    if (s_current != this) return;
    StopAllActions();
    Run(ActOpacityTo(this, 0, 0, 10, 0) + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
    // Cleared before m_onHide is called, so a handler that asks for the current tooltip finds
    // none. The object itself lives on until the Destroy chained to the fade runs.
    s_current = nullptr;
    m_onHide();
}

void CToolTip::Hide(CToolTip* tip) {
    if (tip && tip == s_current) tip->Hide();
}

std::u16string CToolTip::Tr(const std::string& id) { return CTranslation::Get().GetString(id); }

void CToolTip::AddRow(ITransformable* row, vec2 size) { m_content->AddChild(row, size, vec2(0, 0), 0); }

void CToolTip::AddTitle(const std::u16string& text) {
    auto* label = new CTextLabelBMTrasform<unsigned short>(m_captionFont, text, 0);
    label->SetColor(kTitleColor);
    AddRow(label, label->GetSize());
}

void CToolTip::AddText(const std::u16string& text, sColor4c color, int wrap) {
    auto* label = new CTextLabelBMTrasform<unsigned short>(m_textFont, u"", 0);
    if (wrap > 0) label->SetWrapWidth(wrap);
    label->SetText(text);
    label->SetColor(color);
    AddRow(label, label->GetSize());
}

void CToolTip::AddSpacer(vec2 size) { AddRow(new CLayer(), size); }

// Builds the title and a nested row of icons and counts, then adds them to the column as one row.
// Amounts follow the order of the resource table. With owned given, an amount turns red when less
// is held: 50 asked and 30 owned is red, 50 owned is not. An empty owned therefore marks them all.
void CToolTip::AddResourceBlock(const std::string& titleId, const SMoney* amounts, bool showAmounts,
                                const std::vector<int>* workers, const SMoney* owned, bool warningTitle) {
    const bool hasAmounts = amounts && !amounts->IsEmpty();
    const bool hasWorkers = workers && !workers->empty();
    if (!hasAmounts && !hasWorkers) return;
    auto* row = new CAutoPlaceLayer(6, CAutoPlaceLayer::kRow, 0);
    auto* items = new CAutoPlaceLayer(-5, CAutoPlaceLayer::kRow, 0);

    auto* title = new CTextLabelBMTrasform<unsigned short>(m_textFont, Tr(titleId), 0);
    title->SetColor(warningTitle ? kWarningColor : kTextColor);
    const vec2 titleSize = title->GetSize();
    row->AddChild(title, titleSize, vec2(0, 0), 0);

    if (hasAmounts) {
        LoadResourceTable();
        for (int i = 0; i < CResource::GetCount(); ++i) {
            const std::string name = CResource(i).GetName();
            auto it = amounts->find(name);
            // Zero and negative amounts are left out, icon included, so a difference of two purses
            // can be passed as it is.
            if (it == amounts->end() || it->second <= 0) continue;
            if (auto* icon = CloneResourceIcon(name, vec2(0.5f, 0.5f)))
                items->AddChild(icon, icon->CDrawObject::GetSize(), vec2(0, 0), 0);
            if (!showAmounts) continue;
            auto* count = new CTextLabelBMTrasform<char>(m_captionFont, Amount(it->second) + "  ", 0);
            bool short_ = false;
            if (owned) {
                auto have = owned->find(name);
                short_ = have == owned->end() || have->second < it->second;
            }
            count->SetColor(short_ ? kWarningColor : kTextColor);
            items->AddChild(count, count->GetSize(), vec2(0, 0), 0);
        }
    }
    if (hasWorkers) {
        int male = 0, female = 0;
        for (int k : *workers) (k == 0 ? male : female)++;
        auto addIcon = [&](const char* name, vec2 anchor) {
            if (auto* icon = CloneResourceIcon(name, anchor))
                items->AddChild(icon, icon->CDrawObject::GetSize(), vec2(0, 0), 0);
        };
        if (male && female) {
            addIcon("MaleWorker", vec2(0, 0.5f));
            addIcon("FemaleWorker", vec2(1.1f, 0.5f));
        } else {
            addIcon(male ? "MaleWorker" : "FemaleWorker", vec2(0.5f, 0.5f));
        }
        auto* count = new CTextLabelBMTrasform<char>(m_captionFont, "1  ", 0);
        count->SetColor(kTextColor);
        items->AddChild(count, count->GetSize(), vec2(0, 0), 0);
    }
    // The inner row is arranged first, because the outer one needs its length and thickness to
    // place it.
    items->Arrange();
    row->AddChild(items, vec2(items->GetLength(), items->GetThickness()), vec2(0, 0), 0);
    row->Arrange();
    AddRow(row, vec2(titleSize.x + items->GetLength() + 6, row->GetThickness()));
}

vec2 CToolTip::BuildBackground() {
    m_content->Arrange();
    // In a column the thickness is the width and the length the height. The padded size is then
    // rounded up to whole tiles: with tiles of 15, content of 100 by 40 becomes 138 by 67, then 10
    // by 5 tiles, a frame of 150 by 75.
    vec2 size(m_content->GetThickness() + 5 + 33, m_content->GetLength() + 5 + 22);
    CDrawObject corner(std::string(kFrame) + "upper_left.png");
    vec2 tile = corner.GetSize();
    if (tile.x <= 0 || tile.y <= 0) tile = vec2(15, 15);
    const int rows = int(std::ceil(size.y / tile.y)), cols = int(std::ceil(size.x / tile.x));
    size = vec2(float(cols) * tile.x, float(rows) * tile.y);

    if (m_frame) m_frame->Destroy();
    m_frame = new CLayer();
    // Shifting by half the size puts the frame's centre on the tooltip's origin, so the placement
    // methods work out a centre, not a corner.
    m_frame->Move(size * -0.5f);
    AddChild(m_frame, -1);
    const float midW = float(cols - 2) * tile.x, midH = float(rows - 2) * tile.y;
    // Column 1 and row 1 stand for the whole middle, stretched to midW and midH; the cells between
    // them and the last get no piece, so at most nine are made. A column 1 that is also the last
    // is a right-hand piece and keeps its tile width.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const char* name = nullptr;
            vec2 piece = tile;
            if (r == 0) {
                name = c == 0 ? "upper_left" : c == cols - 1 ? "upper_right" : c == 1 ? "upper" : nullptr;
                if (c == 1 && c != cols - 1) piece.x = midW;
            } else if (r == rows - 1) {
                name = c == 0 ? "lower_left" : c == cols - 1 ? "lower_right" : c == 1 ? "lower" : nullptr;
                if (c == 1 && c != cols - 1) piece.x = midW;
            } else if (r == 1) {
                name = c == 0 ? "left" : c == cols - 1 ? "right" : c == 1 ? "bg" : nullptr;
                piece.y = midH;
                if (c == 1 && c != cols - 1) piece.x = midW;
            }
            if (!name) continue;
            auto* p = new CToolTipPiece(std::string(kFrame) + name + ".png");
            p->SetSize(piece);
            p->SetPos(vec2(float(c) * tile.x, float(r) * tile.y));
            m_frame->AddChild(p, 0);
        }
    m_frameSize = size;
    return size;
}

void CToolTip::Place() {
    const vec2 frame = BuildBackground();
    const float bw = frame.x, bh = frame.y;
    // The centre that rests the frame's lower edge on the rectangle's upper edge: anchor (100,
    // 200), width 40 and a frame 75 high give (120, 162.5), so the frame reaches from 125 to 200.
    vec2 p = m_anchor + vec2(m_extent.x / 2, -bh / 2);
    const ITransformable* parent = GetParent();
    auto toWorld = [parent](vec2 v) { return parent ? parent->LocalToWorld(v) : v; };
    auto toLocal = [parent](vec2 v) { return parent ? parent->GlobalToLocal(v) : v; };
    const vec2 screen = GetScreenSize();
    const SContentArea area = GetContentArea(screen);
    const float margin = area.m_margin, w = area.m_width;
    const vec2 aw = toWorld(m_anchor), pw = toWorld(p);
    const float top = aw.y - bh, left = pw.x - bw / 2, right = pw.x + bw / 2;

    // Both edges are screen positions, taken into the parent's space.
    if (left < margin + 5) p.x = toLocal(vec2(margin + 5, 0)).x + bw / 2;
    // Both tests use the edges from before any shift and this one comes second, so a frame too
    // wide for the area ends up against the right edge.
    if (right > margin + w - 5) p.x = toLocal(vec2(margin + w, 0)).x - bw / 2 - 5;

    if (s_zones) {
        const SHudZones z = s_zones->GetHudZones();
        // An overlap d of at most a third of the rectangle's height is cleared by sliding down
        // over the rectangle; a larger one sends the frame below it. With a height of 60, 15
        // slides by 15, while 30 moves by 60 plus the frame's height.
        auto push = [&](float d) { p.y += m_extent.y / 3 >= d ? d : m_extent.y + bh; };
        if (top < z.m_topBarHeight - 65) {
            const float c = z.m_clockDeadZone;
            // A frame reaching into the clock zone at either side goes straight below the
            // rectangle, without trying the smaller slide.
            if (!(left > margin + c && right < margin + w - c)) {
                p.y += m_extent.y + bh;
            } else if (float d = z.m_rowThickness - top; d > 0) {
                const float half = Whole(w / 2) + (screen.x - w) / 2;
                const float rowLeft = half - z.m_rowLength / 2, rowRight = half + z.m_rowLength / 2;
                if ((rowLeft < right && right < rowRight) || (rowLeft < left && left < rowRight)) {
                    push(d);
                } else if (float dc = z.m_centerDeadZone - top; dc > 0) {
                    push(dc);
                }
            }
        }
    }
    Move(Whole(p.x), Whole(p.y));
}

void CToolTip::PlaceOnMap(vec2 area) {
    const vec2 frame = BuildBackground();
    const float bw = frame.x, bh = frame.y;
    const vec2 screen = GetScreenSize();
    // q is where the centred map picture starts on the screen, (1600 - 1200) / 2 = 200 for a
    // picture 1200 wide; adding it turns map x into screen x for the edge tests. A zero area skips
    // those tests.
    const vec2 q = (screen - area) * 0.5f;
    vec2 p = m_anchor + vec2(m_extent.x / 2, -bh / 2);
    const float top = m_anchor.y - bh, left = p.x - bw / 2 + q.x, right = p.x + bw / 2 + q.x;
    if (area.x != 0 || area.y != 0) {
        if (left < 5) p.x += 5 - left;
        else if (right > screen.x - 5) p.x -= right - screen.x + 5;
    }
    if (top < 5) p.y = m_anchor.y + m_extent.y + bh / 2;
    Move(Whole(p.x), Whole(p.y));
}

void CToolTip::PlaceLeftOfAnchor() {
    const vec2 frame = BuildBackground();
    // The conversion goes through the tooltip's own space, so the result depends on where it
    // already stands; CLevelToolTip calls this once, before any other move.
    const vec2 p = GlobalToLocal(m_anchor + vec2(-frame.x, frame.y - m_extent.y + 5));
    Move(Whole(p.x), Whole(p.y));
}
