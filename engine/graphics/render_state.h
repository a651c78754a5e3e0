#pragma once
// The colour and the render state with which every picture is drawn.

#include <cstdint>

// Four bytes in memory order blue, green, red, alpha: read as one
// little-endian word it is the renderer's colour word 0xAARRGGBB.
struct sColor4c {
    uint8_t b = 0, g = 0, r = 0, a = 0;

    sColor4c() = default;
    // Values above 255 become 255; others keep their low 8 bits.
    sColor4c(int r, int g, int b, int a) { Set(r, g, b, a); }
    static sColor4c FromWord(uint32_t argb) {
        sColor4c c;
        c.b = uint8_t(argb);
        c.g = uint8_t(argb >> 8);
        c.r = uint8_t(argb >> 16);
        c.a = uint8_t(argb >> 24);
        return c;
    }
    void Set(int r, int g, int b, int a);
    uint32_t Word() const { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
};
static_assert(sizeof(sColor4c) == 4, "a colour is one word");

// The address codes that new render states take: 0 wrap, 1 clamp, for
// stage 0 u, v and stage 1 u, v. Stage 0 starts clamped, stage 1 wrapped.
extern int g_grDefaultAddressModes[4];
void grSetDefaultAddressModes(const int modes[4]);

// Texture-stage operations, blending and address modes of one draw.
// Operations are the device's stage codes (1 disable, 2 texture, 3 diffuse,
// 4 modulate); blend holds the source factor in its low nibble and the
// destination factor in its high nibble, 0 meaning blending off.
struct sRenderState {
    int addressU0 = 1, addressV0 = 1, addressU1 = 0, addressV1 = 0;
    uint8_t alphaOp0 = 1, colorOp0 = 1, colorOp1 = 1, blend = 0, writeMask = 0xF;

    sRenderState() = default;
    // Address modes from g_grDefaultAddressModes. Additive blending by
    // source alpha (0x25) without an alpha stage adds the colour as it is.
    sRenderState(int colorOp, int alphaOp, int colorOp1, int blend);
    void SetBlend(int src, int dst) { blend = uint8_t(((dst & 0xF) << 4) | (src & 0xF)); }

    bool operator==(const sRenderState& o) const {
        return addressU0 == o.addressU0 && addressV0 == o.addressV0 && addressU1 == o.addressU1 &&
               addressV1 == o.addressV1 && alphaOp0 == o.alphaOp0 && colorOp0 == o.colorOp0 &&
               colorOp1 == o.colorOp1 && blend == o.blend && writeMask == o.writeMask;
    }
    bool operator!=(const sRenderState& o) const { return !(*this == o); }
};
