#include "framework/faid.h"

#include "engine/graphics/draw.h"
#include "engine/graphics/renderer.h"

namespace {

vec2 ModeSize() {
    int w = 0, h = 0, bits = 0, fullScreen = 0;
    grGetMode(&w, &h, &bits, &fullScreen);
    return vec2(float(w), float(h));
}

}  // namespace

CFaid::CFaid(float r, float g, float b, float a) : m_size(ModeSize()) { SetColor(r, g, b, a); }

CFaid::CFaid(sColor4c color) : m_size(ModeSize()) { SetColor(color); }

void CFaid::Draw() {
    // A clear fill changes no pixel, but would still be blended over the
    // whole rectangle: the screen cover stays in the scene at opacity 0.
    const sColor4c color = GetColor();
    if (color.a == 0) return;
    grFillRect(m_pos.x, m_pos.y, m_pos.x + m_size.x, m_pos.y + m_size.y, color.Word());
}

void CFaidTransform::Draw() {
    SetMatrix();
    CFaid::Draw();
    ResetMatrix();
}
