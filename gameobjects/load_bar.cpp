/*
 * Turns a count of loading steps into the visible width of the fill picture. Step and SetProgress
 * change the count and redraw through Refresh, while SetMax only resets the count.
 */
#include "gameobjects/load_bar.h"

#include <algorithm>

#include "framework/draw_object.h"

namespace {
// The fill's rounded ends: 20 pixels show at the start, 20 are kept for the end.
constexpr float kEnds = 20.0f;
}

CLoadBar::CLoadBar(const std::string& fillImage) {
    SetName("load bar");
    auto* frame = new CDrawObjectTransform(kFrameFile);
    frame->SetAnchor(vec2(0.5f, 0.5f));
    AddChild(frame, 0);
    m_fill = new CDrawObjectChildCut(fillImage);
    m_fill->SetAnchor(vec2(0.5f, 0.5f));
    AddChild(m_fill, 0);
    Reset();
}

void CLoadBar::Reset() {
    m_value = 0;
    m_fill->SetSize(vec2(0, m_fill->GetFullSize().y));
}

void CLoadBar::SetMax(int max) {
    m_max = max;
    m_value = 0;
}

void CLoadBar::Step() {
    ++m_value;
    Refresh();
}

void CLoadBar::SetProgress(float fraction) {
    // The fraction is cut down to whole steps: 0.37 of 10 steps gives 3.
    m_value = int(float(m_max) * fraction);
    Refresh();
}

float CLoadBar::GetProgress() const { return m_max > 0 ? float(m_value) / float(m_max) : 0.0f; }

void CLoadBar::Refresh() {
    const vec2 full = m_fill->GetFullSize();
    // A bar without steps (a level without objects) stays empty.
    if (m_max <= 0) {
        m_fill->SetSize(vec2(0, full.y));
        return;
    }
    // With a 420 pixel picture and 10 steps, step 5 gives 210 and step 10 gives 400. Counts beyond
    // the maximum are held at the full width by the clamp below.
    const float width = (full.x - 2 * kEnds) * float(m_value) / float(m_max) + kEnds;
    m_fill->SetSize(vec2(std::max(0.0f, std::min(width, full.x)), full.y));
}
