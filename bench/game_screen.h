#pragma once
// A hidden 1366 x 768 window with the renderer open on it, started in the
// game's data folder (offscreen when there is no display).

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/folders.h"
#include "engine/graphics/renderer.h"
#include "platform/window/window.h"

inline bool OpenGameScreen(std::unique_ptr<plat::Window>* window) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    plat::WindowDesc desc;
    desc.hidden = true;
    std::string error;
    *window = plat::Window::Create(desc, &error);
    return *window && grInit(1366, 768, 32, 0, 0, window->get()) == 0 && g_grDevice;
}
