// Program entry: opens the game's window and runs until it is closed.

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/folders.h"
#include "engine/core/message_box.h"
#include "platform/gpu/gl_context.h"
#include "platform/window/window.h"

int main(int argc, char** argv) {
    sysSetCommandLine(argc, argv);
    std::string error;
    plat::WindowDesc desc;
    desc.title = "Game";
    auto window = plat::Window::Create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "Error: %s\n", error.c_str());
        return 1;
    }
    // Boxes open above the game window while it exists.
    sysSetMessageBoxParent(window.get());
    auto gl = plat::GlContext::Create(*window, &error);
    if (!gl) {
        sysSetMessageBoxParent(nullptr);
        std::fprintf(stderr, "Error: %s\n", error.c_str());
        return 1;
    }
    gl->SetVSync(true);
    for (bool running = true; running;) {
        plat::Message message;
        while (window->PeekMessage(&message)) {
            if (message.id == plat::kMsgClose) running = false;
            window->DefaultHandling(message);
        }
        gl->Clear(0.1f, 0.3f, 0.2f, 1.0f);
        gl->Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    sysSetMessageBoxParent(nullptr);
    return 0;
}
