#pragma once
// The display mode: the one type of the OpenGL device that the layers
// above share, so they need not include the device itself.

#include "platform/gpu/device.h"

namespace plat {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
    PixelFormat format = PixelFormat::X8R8G8B8;
};

// The primary display's current mode; false when there is no video system.
bool GetDesktopMode(DisplayMode* mode);

}  // namespace plat
