#pragma once
// Nodes and actions that write what happens to them into one shared log,
// for the tests of the scene tree and the action core.

#include "framework/action.h"
#include "framework/layer.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace probes {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

inline std::string Joined() {
    std::string s;
    for (const std::string& e : Log()) s += (s.empty() ? "" : " ") + e;
    return s;
}

inline std::string PosText(vec2 p) { return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)); }

// Seconds as whole milliseconds.
inline std::string Ms(float dt) { return std::to_string(std::lround(dt * 1000)); }

// Logs "<name>.<what>" for its update, draw and every reaction. A hook may
// run in Update or in any reaction, to change the tree from inside a walk.
template <class Base>
class Recorder : public Base {
public:
    explicit Recorder(std::string name) { this->SetName(name); }
    ~Recorder() override { Log().push_back(this->GetName() + ".deleted"); }

    std::function<void()> onUpdate;
    std::function<void()> onEvent;
    bool consume = false;    // sets the handled flag in HandleMouseDown

    void Update(float dt) override {
        Log().push_back(this->GetName() + ".update(" + Ms(dt) + ")");
        if (onUpdate) onUpdate();
    }
    void Draw() override { Log().push_back(this->GetName() + ".draw"); }
    void OnMouseDown(int button, vec2 pos) override { Event("down(" + std::to_string(button) + "@" + PosText(pos) + ")"); }
    void OnMouseUp(int button, vec2 pos) override { Event("up(" + std::to_string(button) + "@" + PosText(pos) + ")"); }
    void OnMouseMove(int buttons, vec2 pos) override { Event("move(" + std::to_string(buttons) + "@" + PosText(pos) + ")"); }
    void OnKeyDown(int key) override { Event("keydown(" + std::to_string(key) + ")"); }
    void OnKeyUp(int key) override { Event("keyup(" + std::to_string(key) + ")"); }
    void OnChar(int ch) override { Event("char(" + std::to_string(ch) + ")"); }
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override {
        Base::HandleMouseDown(button, pos, handled);
        if (consume) *handled = true;
    }

private:
    void Event(const std::string& what) {
        Log().push_back(this->GetName() + "." + what);
        if (onEvent) onEvent();
    }
};

using Node = Recorder<IChildable>;
using Layer = Recorder<CLayer>;

// Finishes after `updates` updates (0: never by itself); logs its updates
// and its deletion. Its duration is given by the test.
class ProbeAction : public CActionImpl {
public:
    ProbeAction(std::string name, int updates, float duration = 1)
        : m_name(std::move(name)), m_updates(updates), m_duration(duration) {}
    ~ProbeAction() override { Log().push_back(m_name + ".deleted"); }

    std::function<void()> onUpdate;

    CActionImpl* Clone() override { return new ProbeAction(*this); }
    CActionImpl* Reverse() override { return new ProbeAction(m_name + "'", m_updates, m_duration); }
    void Finish() override {
        Log().push_back(m_name + ".finish");
        SetFinished();
    }
    float GetDuration() override { return m_duration; }
    void Update(float dt) override {
        ++m_done;
        Log().push_back(m_name + ".step(" + Ms(dt) + ")");
        if (m_updates > 0 && m_done >= m_updates) SetFinished();
        if (onUpdate) onUpdate();
    }

private:
    std::string m_name;
    int m_updates;
    float m_duration;
    int m_done = 0;
};

}  // namespace probes
