/*
 * Runs the game inside the test process: it steps the game's clock, sends it pointer, key and
 * character events, and searches the scene tree for nodes to click. Start has to succeed first.
 * Game time passes through Frame, and Run, WaitFor, Click, Key and Type are built on it, so input
 * costs game time too. Waiting means asking a condition once per step, and the condition often
 * fills in the pointer it was looking for. A wait that runs out throws with the text of Where.
 */
#include "tests/game/campaign/game_driver.h"

#include <cstdlib>
#include <fstream>
#include <typeinfo>

#include <cxxabi.h>

#include "engine/core/globals.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/renderer.h"
#include "framework/check_box.h"
#include "framework/scene_root.h"
#include "framework/text_label.h"
#include "framework/translation.h"
#include "game/main/game.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/root_layer.h"
#include "gui/button.h"
#include "platform/gpu/device.h"
#include "tests/support/image_files.h"

namespace {

// x in the low 16 bits, y in the high 16, as the shell packs a position.
intptr_t Pack(vec2 p) { return intptr_t(int(p.y + 0.5f)) * 65536 + (int(p.x + 0.5f) & 0xFFFF); }

std::string TypeName(const IChildable* node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*node).name();
    std::free(name);
    return text;
}

// Depth first, a node before its children and children by rising index. A hidden or dead node ends
// the search below it, so a shown child of a hidden layer is not found.
IChildable* FindIn(IChildable* node, const std::function<bool(IChildable*)>& match) {
    if (!node->IsLive() || !(node->GetFlags() & IChildable::kVisible)) return nullptr;
    if (match(node)) return node;
    CLayer* layer = node->AsLayer();
    if (!layer) return nullptr;
    for (int i = 0; i < layer->GetChildCount(); ++i)
        if (IChildable* found = FindIn(layer->GetChild(i), match)) return found;
    return nullptr;
}

}  // namespace

vec2 ButtonCentre(CButton* button) { return button->LocalToWorld(vec2()); }

bool TakesInput(IChildable* node) {
    return node && node->IsLive() && node->IsVisible() && node->IsMouseEnabled() && !node->IsPaused();
}

void CGameDriver::Start(unsigned seed) {
    if (sysInit(GameEventProc, nullptr) != 0) throw SStepFailure("the shell did not start (another copy runs?)");
    GameInit();
    if (GameVideoFailed()) throw SStepFailure("the game's video mode did not start");
    // Seeded after GameInit, so rand calls made during start-up do not shift the sequence that
    // play draws from.
    std::srand(seed);
    m_running = true;
}

void CGameDriver::Stop() {
    if (!m_running) return;
    m_running = false;
    GameDone();
    sysDone();
    CSceneRoot::SetRoot(nullptr);
    CRootLayer::Free();
    CMenuMusicLayer::Free();
}

void CGameDriver::Frame(float dt) {
    GameUpdate(dt);
    m_time += dt;
    // The tolerance absorbs rounding in the summed float steps: at 1/60 s the 30th frame may add
    // up to slightly less than 0.5, and the draw would slip to the 31st.
    if (m_time - m_lastDrawn >= kDrawEvery - 1e-4f) {
        m_lastDrawn = m_time;
        GameDraw();
    }
}

void CGameDriver::Run(float seconds, float dt) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) Frame(dt);
}

void CGameDriver::WaitFor(const std::string& what, float maxSeconds, const std::function<bool()>& done, float dt) {
    // The condition is asked before each step, so one that already holds costs no game time, and
    // it gets a last look after the final step before the failure.
    for (float t = 0; !done(); t += dt) {
        if (t >= maxSeconds)
            throw SStepFailure("waited " + std::to_string(int(maxSeconds)) + " s for " + what + "; " + Where());
        Frame(dt);
    }
}

void CGameDriver::MoveTo(vec2 p) {
    m_pointer = p;
    GameEventProc(kSysEventMouseMove, 0, Pack(p));
}

void CGameDriver::Click(vec2 p, int button) {
    MoveTo(p);
    // Each event gets a frame of its own, so the game updates with the pointer in place before the
    // press and with the button down before the release. A whole click takes three frames, 0.05 s.
    Frame(kFrame);
    GameEventProc(kSysEventKeyDown, button, Pack(p));
    Frame(kFrame);
    GameEventProc(kSysEventKeyUp, button, Pack(p));
    Frame(kFrame);
}

void CGameDriver::Key(int key) {
    GameEventProc(kSysEventKeyDown, key, 0);
    Frame(kFrame);
    GameEventProc(kSysEventKeyUp, key, 0);
    Frame(kFrame);
}

void CGameDriver::Type(const std::string& text) {
    for (char c : text) {
        // Through unsigned char, because a plain char may be signed and a byte such as 0xE9 would
        // arrive as -23.
        GameEventProc(kSysEventChar, static_cast<unsigned char>(c), 0);
        Frame(kFrame);
    }
}

IChildable* CGameDriver::FindNode(const std::function<bool(IChildable*)>& match) const {
    CRootLayer* root = CRootLayer::Get();
    return root ? FindIn(root, match) : nullptr;
}

IChildable* CGameDriver::NamedIn(CLayer* screen, const std::string& name) {
    if (!screen) return nullptr;
    // A layout widget found by name need only be live, so a hidden one is returned too; the tree
    // search below finds shown nodes only.
    if (auto* gui = dynamic_cast<CGuiLayer*>(screen)) {
        auto it = gui->GetNamed().find(name);
        if (it != gui->GetNamed().end() && it->second->IsLive()) return it->second;
    }
    return FindIn(screen, [&](IChildable* n) { return n != screen && n->GetName() == name; });
}

CButton* CGameDriver::ButtonLabelled(CLayer* screen, const std::string& textId) {
    if (!screen) return nullptr;
    const std::u16string text = CTranslation::Get().GetString(textId);
    return static_cast<CButton*>(FindIn(screen, [&](IChildable* n) {
        auto* button = dynamic_cast<CButton*>(n);
        return button && button->GetTextLabel() && button->GetTextLabel()->GetText() == text;
    }));
}

void CGameDriver::ClickButton(CLayer* screen, const std::string& name, const std::string& where, float maxSeconds) {
    CButton* button = nullptr;
    // The widget is looked up again on each step, so it may appear while the wait runs. The
    // ClickButton called afterwards waits on its own, with the same limit counted afresh.
    WaitFor("the button \"" + name + "\" of " + where, maxSeconds, [&] {
        button = Widget<CButton>(screen, name);
        return TakesInput(button);
    });
    ClickButton(button, "the button \"" + name + "\" of " + where, maxSeconds);
}

void CGameDriver::ClickButton(CButton* button, const std::string& what, float maxSeconds) {
    // The id outlives the button: it is checked before the pointer is used, as the button may be
    // destroyed during a wait.
    const int id = button ? button->GetId() : 0;
    WaitFor(what + " to take clicks", maxSeconds, [&] { return IChildable::IsAlive(id) && TakesInput(button); });
    // Dialogs slide in: the click lands once the button has settled.
    vec2 at = ButtonCentre(button);
    // Ends once two frames running give the same centre, or after 120 frames (2 s), when the click
    // goes to the last centre seen.
    for (int i = 0; i < 120; ++i) {
        Frame(kFrame);
        if (!IChildable::IsAlive(id)) throw SStepFailure(what + " went away before its click; " + Where());
        const vec2 now = ButtonCentre(button);
        if (now == at) break;
        at = now;
    }
    Click(at);
}

void CGameDriver::ClickCheckBox(CCheckBox* box, const std::string& what) {
    if (!TakesInput(box)) throw SStepFailure(what + " takes no clicks; " + Where());
    Click(box->LocalToWorld(vec2(8, 8)));
}

void CGameDriver::Describe(IChildable* node, std::string* out) {
    CLayer* layer = node ? node->AsLayer() : nullptr;
    if (!layer) return;
    for (int i = 0; i < layer->GetChildCount(); ++i) {
        IChildable* child = layer->GetChild(i);
        if (!out->empty() && out->back() != '[') *out += ", ";
        *out += TypeName(child);
        if (!child->GetName().empty()) *out += " \"" + child->GetName() + "\"";
        if (!child->IsVisible()) *out += " (hidden)";
    }
}

bool CGameDriver::SaveScreen(const std::string& path) {
    int width = 0, height = 0, bits = 0, fullScreen = 0;
    grGetMode(&width, &height, &bits, &fullScreen);
    if (!g_grDevice || width <= 0 || height <= 0) return false;
    grBeginScene();
    if (CSceneRoot* root = CSceneRoot::Get()) root->Draw();
    grFlush();
    // Read after the flush and before the present. No GameUpdate runs here, so taking a picture
    // does not advance game time.
    const std::vector<uint32_t> pixels = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, width, height});
    grPresent(nullptr, nullptr);
    if (pixels.size() != size_t(width) * size_t(height)) return false;
    Bytes rows;
    rows.reserve(pixels.size() * 3);
    // Drops the top byte and writes red, green, blue: 0xFF336699 becomes 33 66 99.
    for (uint32_t p : pixels) rows.insert(rows.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    const Bytes png = makePng(width, height, 2, 8, rows);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return true;
}

std::string CGameDriver::Where() {
    CRootLayer* root = CRootLayer::Get();
    if (!root) return "no scene";
    std::string text;
    if (!m_failurePicture.empty() && SaveScreen(m_failurePicture)) text = "the screen is in " + m_failurePicture + "; ";
    text += "at " + std::to_string(int(m_time)) + " s the screen layer shows [";
    Describe(root->m_gui, &text);
    text += "], the menu layer [";
    Describe(root->m_menu, &text);
    text += "], the loading layer [";
    Describe(root->m_loadingScreen, &text);
    text += "]";
    return text;
}
