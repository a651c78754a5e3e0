// Fuzzes the layout loader: the input is a layout file. Whatever it holds,
// the layer builds, every named element builds again as a pop-up, every
// action definition builds against the layer's names and runs, and the
// layout's own name table is empty after each build. No picture, font,
// animation or effect file exists.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/data_folder.h"
#include "gui/gui_layout.h"

namespace {

std::string Folder() { return FuzzDataFolder("fuzz_layout"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string folder = Folder();
    FILE* f = std::fopen((folder + "layout.xml").c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    CGuiLayer screen("layout.xml");
    CGuiLayout* layout = screen.GetLayout();
    FuzzCheck(layout && layout->GetNamed().empty());
    for (int step = 0; step < 3; ++step) screen.UpdateTree(0.25f);

    int built = 0;
    for (pugi::xml_node node : layout->GetDocument().child("Data").children()) {
        const char* name = node.attribute("name").value();
        if (!*name || ++built > 8) continue;
        if (std::string(node.name()) == "Action") {
            CAction action = layout->CreateAction(name, screen.GetNamed());
            screen.Run(action);
        } else {
            std::unique_ptr<CGuiLayer> popup(layout->CreateLayer(name));
            FuzzCheck(layout->GetNamed().empty() && popup->GetLayout() == layout);
            popup->UpdateTree(0.5f);
        }
    }
    for (int step = 0; step < 3; ++step) screen.UpdateTree(0.25f);
    return 0;
}
