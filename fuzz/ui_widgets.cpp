// Fuzzes the ini-driven widgets: the input is the widgets' ini file. Every
// section loads as a widget of some type, takes keys, characters, mouse
// moves, clicks and time, and is deleted; no picture, font or sound file
// exists.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/ui/ui_wnd.h"
#include "fuzz/data_folder.h"

namespace {

const char* const kTypes[] = {"sprite", "ieButton", "text", "switch", "progress", "progress2", "switchselect",
                              "ieEdit"};
constexpr int kTypeCount = int(sizeof kTypes / sizeof kTypes[0]);

// Sends one widget through input, value, focus, time, move and reload calls. The widget is made
// current first, since the uiSend calls name no target.
void Exercise(UIWnd& w, uint8_t seed) {
    uiSetCurrent(&w);
    // Integer halves give the centre: m_x 10 and m_width 5 give x 12.
    const int x = w.m_x + w.m_width / 2, y = w.m_y + w.m_height / 2;
    for (int key : {UI_KEY_LEFT, UI_KEY_RIGHT, UI_KEY_UP, UI_KEY_DOWN, UI_KEY_HOME, UI_KEY_END, UI_KEY_BACK,
                    UI_KEY_DELETE, UI_KEY_ENTER}) {
        uiSendKeyDown(key, 0);
        uiSendKeyUp(key, 0);
    }
    // The remainder keeps the character within a to z: seed 27 types b.
    uiSendChar('a' + seed % 26, 0);
    uiSendChar(0x44F, 0);
    uiSendMouseMove(0, uiPackPos(x, y));
    uiSendKeyDown(UI_CODE_MOUSE, uiPackPos(x, y));
    // Moves by (7, -3) between press and release, so the pair makes a short drag.
    uiSendMouseMove(1, uiPackPos(x + 7, y - 3));
    uiSendKeyUp(UI_CODE_MOUSE, uiPackPos(x + 7, y - 3));
    uiSendWheel(seed & 1 ? 120 : -120, uiPackPos(x, y), 0);
    w.SetValue(float(seed) / 255.0f);
    w.GetValue();
    // The direction is -1 or 1, never 0: seed 5 gives -1, seed 6 gives 1.
    w.SetFocusChild(seed, (seed & 2) - 1);
    w.UpdateChildren();
    for (int step = 0; step < 4; ++step) uiAdvanceTime(40);
    w.MoveBy(-3, 5);
    w.Reload(0);
    // The caller deletes the widget next, so it must not stay current.
    uiSetCurrent(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string folder = FuzzDataFolder("fuzz_ui_widgets");
    FILE* f = std::fopen((folder + "ui.ini").c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    // Each run rewrites the same ui.ini, so anything loaded from the previous input is dropped
    // first.
    iniUnloadAll();
    const gFileName name("ui.ini");
    std::vector<char> names(8192);
    iniGetSectionNames(&name, names.data(), int(names.size()));
    const uint8_t seed = size ? data[size - 1] : 0;
    int index = 0;
    // The names lie one after another, each ended by a zero, and an empty name ends the list.
    for (const char* section = names.data(); *section && index < 24; section += std::strlen(section) + 1, ++index) {
        // Seed 6 at index 3 gives 9 % 8 = 1, an ieButton.
        UIWnd* w = uiCreateWindow(kTypes[(index + seed) % kTypeCount]);
        FuzzCheck(w != nullptr);
        w->Load("ui.ini", section);
        FuzzCheck(w->ChildCount() <= kUiMaxChildren);
        Exercise(*w, uint8_t(seed + index));
        delete w;
    }
    iniUnloadAll();
    return 0;
}
