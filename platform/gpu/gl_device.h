#pragma once
// The device on OpenGL 3.3 core, through SDL2.

#include <memory>
#include <string>

#include "platform/gpu/device.h"

namespace plat {

class Window;

// Opens the device on window: full screen makes the window a borderless
// one over the desktop with a back buffer of the desktop's size; windowed
// sizes the window to desc's width x height. Null on failure, with a
// reason in *error that names what is missing. The window must outlive the
// device.
std::unique_ptr<Device> CreateGlDevice(Window& window, const DeviceDesc& desc, std::string* error);

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
    PixelFormat format = PixelFormat::X8R8G8B8;
};

// The primary display's current mode; false when there is no video system.
bool GetDesktopMode(DisplayMode* mode);

}  // namespace plat
