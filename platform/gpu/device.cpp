/*
 * Plain lookups on the device's enums: bytes a pixel, printable names, vertex strides, vertices
 * used by a draw, and range checks on raw blend and stage codes. They hold no state and make no
 * graphics calls; the OpenGL device sizes its pixel and vertex copies with them.
 */
#include "platform/gpu/device.h"

namespace plat {

int PixelFormatBytes(PixelFormat format) {
    switch (format) {
        case PixelFormat::A8R8G8B8:
        case PixelFormat::X8R8G8B8: return 4;
        case PixelFormat::R8G8B8: return 3;
        case PixelFormat::R5G6B5:
        case PixelFormat::X1R5G5B5:
        case PixelFormat::A1R5G5B5:
        case PixelFormat::A4R4G4B4: return 2;
        case PixelFormat::Unknown: break;
    }
    return 0;
}

const char* PixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::R8G8B8: return "R8G8B8";
        case PixelFormat::A8R8G8B8: return "A8R8G8B8";
        case PixelFormat::X8R8G8B8: return "X8R8G8B8";
        case PixelFormat::R5G6B5: return "R5G6B5";
        case PixelFormat::X1R5G5B5: return "X1R5G5B5";
        case PixelFormat::A1R5G5B5: return "A1R5G5B5";
        case PixelFormat::A4R4G4B4: return "A4R4G4B4";
        case PixelFormat::Unknown: break;
    }
    return "Unknown";
}

int VertexFormatStride(VertexFormat format) {
    return format == VertexFormat::XYZDST1 ? int(sizeof(sVertexXYZDST1)) : int(sizeof(sVertexXYZDST2));
}

int PrimitiveVertexCount(PrimitiveType type, int primitives) {
    // Without this a strip of 0 triangles would claim 2 vertices. 4 triangles take 12 vertices as
    // a list and 6 as a strip.
    if (primitives <= 0) return 0;
    switch (type) {
        case PrimitiveType::PointList: return primitives;
        case PrimitiveType::LineList: return primitives * 2;
        case PrimitiveType::LineStrip: return primitives + 1;
        case PrimitiveType::TriangleList: return primitives * 3;
        case PrimitiveType::TriangleStrip: return primitives + 2;
    }
    return 0;
}

bool IsBlendFactor(int code) { return code >= 1 && code <= 10; }

// TextureOp has no values 5 and 6, hence the gap before 7.
bool IsTextureOp(int code) { return (code >= 1 && code <= 4) || code == 7; }

}  // namespace plat
