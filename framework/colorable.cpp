/*
 * Stores a node's own and inherited colours and calls OnColorChanged after each change; the
 * product is computed only when GetColor is called.
 */
#include "framework/colorable.h"

namespace {

// 255 x f truncated; out-of-range and NaN fractions are held within 0..1.
int Fraction255(float f) {
    // The negated test also catches NaN, which fails every comparison.
    if (!(f > 0)) return 0;
    if (f > 1) f = 1;
    // Truncation turns 0.5 into 127.
    return int(255.0f * f);
}

// 128 and 128 give 64.25, cut to 64; 255 on either side leaves the other value unchanged.
int Product(int own, int parent) { return int(float(own) * float(parent) / 255.0f); }

}  // namespace

void IColorable::SetColor(sColor4c color) {
    m_color = color;
    OnColorChanged();
}

void IColorable::SetColor(float r, float g, float b, float a) {
    SetColor(sColor4c(Fraction255(r), Fraction255(g), Fraction255(b), Fraction255(a)));
}

void IColorable::SetParentColor(sColor4c color) {
    m_parentColor = color;
    OnColorChanged();
}

sColor4c IColorable::GetColor() const {
    sColor4c c;
    c.r = uint8_t(Product(m_color.r, m_parentColor.r));
    c.g = uint8_t(Product(m_color.g, m_parentColor.g));
    c.b = uint8_t(Product(m_color.b, m_parentColor.b));
    c.a = uint8_t(Product(m_color.a, m_parentColor.a));
    return c;
}

void IColorable::SetOpacity(float opacity) {
    m_color.a = uint8_t(Fraction255(opacity));
    OnColorChanged();
}
