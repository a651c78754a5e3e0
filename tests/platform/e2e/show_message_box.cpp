// Shows one message box through the system sink and prints the answer
// ("ok", "cancel", "yes", "no"). Usage: show_message_box FLAGS CAPTION TEXT [parent]
// With "parent" the box belongs to a window opened first.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/window/message_box.h"
#include "platform/window/window.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s FLAGS CAPTION TEXT [parent]\n", argv[0]);
        return 2;
    }
    std::unique_ptr<plat::Window> window;
    if (argc > 4 && std::string(argv[4]) == "parent") {
        plat::WindowDesc desc;
        desc.title = "Box parent";
        desc.width = 320;
        desc.height = 240;
        std::string error;
        window = plat::Window::Create(desc, &error);
        if (!window) {
            fprintf(stderr, "%s\n", error.c_str());
            return 3;
        }
    }
    plat::MessageBoxRequest request;
    request.flags = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 0));
    request.caption = argv[2];
    request.text = argv[3];
    request.parent = window.get();
    if (!plat::CanShowMessageBoxes()) {
        fprintf(stderr, "no display for a real box\n");
        return 4;
    }
    static const char* const kNames[] = {"ok", "cancel", "yes", "no"};
    printf("%s\n", kNames[static_cast<int>(plat::ShowMessageBox(request))]);
    return 0;
}
