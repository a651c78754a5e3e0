#pragma once
// The whole game in this process, as the engine shell runs it: the shell's
// window on the offscreen driver, the game's callbacks, and input that goes
// in through the game's event procedure only. Game time moves in fixed
// steps through GameUpdate; frames are drawn through GameDraw on the real
// renderer every so much game time, however small the steps.
//
// A step that cannot be done throws SStepFailure, naming what was looked
// for and what the screen showed.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/layer.h"
#include "gui/gui_layout.h"

class CButton;
class CCheckBox;

struct SStepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CGameDriver {
public:
    static constexpr float kFrame = 1.0f / 60;
    // Game time between two drawn frames: drawing on the software
    // renderer is most of the run's time.
    static constexpr float kDrawEvery = 0.5f;

    // The shell's start-up and GameInit, then a fixed seed.
    void Start(unsigned seed);
    // GameDone and the shell's end, as the program ends.
    void Stop();
    bool IsRunning() const { return m_running; }

    // Game time in steps of dt.
    void Run(float seconds, float dt = kFrame);
    // Steps until done() holds; after maxSeconds of game time, a failure
    // naming what.
    void WaitFor(const std::string& what, float maxSeconds, const std::function<bool()>& done, float dt = kFrame);

    // Input, through GameEventProc.
    void MoveTo(vec2 p);
    void Click(vec2 p, int button = 1);
    void Key(int key);
    void Type(const std::string& text);

    // The front-most live, shown node of the scene for which match holds;
    // null when there is none.
    IChildable* FindNode(const std::function<bool(IChildable*)>& match) const;
    template <class T>
    T* FindScreen() const {
        return static_cast<T*>(FindNode([](IChildable* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    // The widget of the screen by its layout name (or, for screens built
    // in code, its node name); null when absent.
    template <class T>
    static T* Widget(CLayer* screen, const std::string& name) {
        return dynamic_cast<T*>(NamedIn(screen, name));
    }
    static IChildable* NamedIn(CLayer* screen, const std::string& name);
    // The button of the screen whose label reads the text of textId.
    static CButton* ButtonLabelled(CLayer* screen, const std::string& textId);

    // Waits up to maxSeconds for the screen's widget to take input, then
    // clicks its centre. screen names the screen in a failure.
    void ClickButton(CLayer* screen, const std::string& name, const std::string& where, float maxSeconds = 10);
    void ClickButton(CButton* button, const std::string& what, float maxSeconds = 10);
    void ClickCheckBox(CCheckBox* box, const std::string& what);

    // What the screen shows now: the screen, menu and loading layers'
    // children, for failures (and, when set, the failure picture saved).
    std::string Where();

    // Draws a frame and writes it as a PNG file; false when it could not.
    bool SaveScreen(const std::string& path);
    // Where failures leave their picture of the screen (empty: nowhere).
    void SetFailurePicture(const std::string& path) { m_failurePicture = path; }

    // Seconds of game time since Start.
    float GetTime() const { return m_time; }

private:
    void Frame(float dt);
    static void Describe(IChildable* node, std::string* out);

    bool m_running = false;
    float m_time = 0;
    float m_lastDrawn = 0;
    vec2 m_pointer;
    std::string m_failurePicture;
};

// The centre of a button, where its pictures are centred.
vec2 ButtonCentre(CButton* button);
// Whether a node and everything above it is shown and takes input.
bool TakesInput(IChildable* node);
