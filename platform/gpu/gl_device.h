#pragma once
// The device on OpenGL 3.3 core, through SDL2.

#include <memory>
#include <string>

#include "platform/gpu/device.h"
#include "platform/gpu/display_mode.h"

namespace plat {

class Window;

// Opens the device on window: full screen makes the window a borderless
// one over the desktop with a back buffer of the desktop's size; windowed
// sizes the window to desc's width x height. Null on failure, with a
// reason in *error that names what is missing. The window must outlive the
// device.
std::unique_ptr<Device> CreateGlDevice(Window& window, const DeviceDesc& desc, std::string* error);

}  // namespace plat
