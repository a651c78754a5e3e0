/*
 * Fills in colours and render states. The default address modes are copied when a state is built
 * with the four-argument constructor, so changing them later leaves existing states alone.
 */
#include "engine/graphics/render_state.h"

int g_grDefaultAddressModes[4] = {1, 1, 0, 0};

void grSetDefaultAddressModes(const int modes[4]) {
    for (int i = 0; i < 4; ++i) g_grDefaultAddressModes[i] = modes[i];
}

void sColor4c::Set(int red, int green, int blue, int alpha) {
    auto cut = [](int v) { return uint8_t(v > 255 ? 255 : v); };
    r = cut(red);
    g = cut(green);
    b = cut(blue);
    a = cut(alpha);
}

sRenderState::sRenderState(int colorOp, int alphaOp, int colorOp1In, int blendIn)
    : addressU0(g_grDefaultAddressModes[0]),
      addressV0(g_grDefaultAddressModes[1]),
      addressU1(g_grDefaultAddressModes[2]),
      addressV1(g_grDefaultAddressModes[3]),
      alphaOp0(uint8_t(alphaOp)),
      colorOp0(uint8_t(colorOp)),
      colorOp1(uint8_t(colorOp1In)),
      blend(uint8_t(blendIn)),
      writeMask(0xF) {
    // 0x25 is source 5, destination 2; with alphaOp 0 or 1 it becomes 0x22.
    if (blendIn == 0x25 && alphaOp <= 1) SetBlend(2, 2);
}
