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
    grFillRect(m_pos.x, m_pos.y, m_pos.x + m_size.x, m_pos.y + m_size.y, GetColor().Word());
}

void CFaidTransform::Draw() {
    SetMatrix();
    CFaid::Draw();
    ResetMatrix();
}
