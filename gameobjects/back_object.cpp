/*
 * Sets animals and waves moving with repeating actions; clicks here never lead to an order. An
 * animal has two actions, a roam loop between its start and its rest point and a timer for the
 * idle pose. Turning, idling and clicking change the state and pause roaming; OnWorkFinished
 * resumes it and calls ScheduleIdle for the timer. A wave runs one endless roll towards a path
 * point and needs no further calls.
 */
#include "gameobjects/back_object.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/path_graph.h"

// --- CBackObject ---------------------------------------------------------------

float CBackObject::GetSortKey() { return GetPos().y + GetSize().y; }

void CBackObject::PlayDeniedSound() {
    if (CSoundPlayer* sound = CreateSound("ClickDisabledInvalid", 1, true, true)) AddChild(sound, 0);
}

// --- CAnimal -------------------------------------------------------------------

void CAnimal::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    float x = 0, y = 0;
    if (const char* text = node.attribute("resPoint").value(); *text) std::sscanf(text, "%f,%f", &x, &y);
    const vec2 start = GetPos();
    // The attribute is an offset from the start, less half the picture: a start of (100, 200), a
    // size of (40, 60) and "50,0" give (130, 170).
    m_restPoint = vec2(x, y) + start - GetSize() / 2;
    m_speed = static_cast<float>(std::atof(node.attribute("animalSpeed").value()));
    if (!(m_speed > 0)) {
        // Moves at no speed would never end: the animal stands.
        sysMessageBox(("An animal without a speed above 0 stands still: " + GetObjectName() +
                       " (attribute animalSpeed)").c_str(),
                      "Error", 0);
        m_speed = 0;
        return;
    }
    m_roamAction = (ActMoveTo(this, m_restPoint, 0, m_speed, 0) + ActCallFunc(this, &CAnimal::OnTurn) +
                    ActMoveTo(this, start, 0, m_speed, 0) + ActCallFunc(this, &CAnimal::OnTurn))
                       .RepeatForever();
    Run(m_roamAction);
    ScheduleIdle();
}

void CAnimal::OnTurn() {
    // An animal with a turning pose stops both actions until OnWorkFinished; one without it just
    // runs on.
    if (GoToState("rotate")) {
        m_roamAction.SetPaused(true);
        m_idleAction.SetPaused(true);
    } else {
        GoToState("run");
    }
}

void CAnimal::ScheduleIdle() {
    if (m_speed <= 0) return;
    // A timer paused by a turn or a click is resumed rather than replaced, so only one is pending.
    if (m_idleAction.IsRunning()) {
        m_idleAction.SetPaused(false);
        return;
    }
    // From 1 second up to just under 5: a remainder of 500 gives 3.
    const float wait = 1.0f + 4.0f * static_cast<float>(std::rand() % 1000) / 1000.0f;
    m_idleAction = ActWait(wait) + ActCallFunc(this, &CAnimal::ShowIdle);
    Run(m_idleAction);
}

void CAnimal::ShowIdle() {
    GoToState("idle");
    m_roamAction.SetPaused(true);
}

void CAnimal::OnWorkFinished(bool byWorker) {
    CBackObject::OnWorkFinished(byWorker);
    if (m_speed <= 0) return;
    m_roamAction.SetPaused(false);
    ScheduleIdle();
}

bool CAnimal::TryOrder(bool place) {
    (void)place;
    const std::string state = GetStateName();
    if (state == "onClick" || state == "rotate") return false;
    // Without a click pose nothing would ever end the pause.
    if (GoToState("onClick")) {
        m_idleAction.SetPaused(true);
        m_roamAction.SetPaused(true);
    }
    return false;
}

// --- CWave ---------------------------------------------------------------------

void CWave::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    const int point = node.attribute("connectTo").as_int(-1);
    CGraf* graf = CGraf::Get();
    // Without a valid point the wave stays where it was loaded, unturned and still.
    if (point < 0 || point >= graf->GetPointCount()) return;
    vec2 target = graf->GetPoint(point);
    const vec2 size = GetSize();
    const vec2 centre = GetPos() + size / 2;
    SetPivot(size / 2);
    Rotate(-VectorAngle(target - centre) - 3.14159265f / 2);
    // The target was a centre; positions are top-left corners, so half the size comes off.
    target = target - size / 2;
    SetOpacity(0);

    const vec2 from = GetPos();
    // The same 5 pixels per second as the move, so fading in and growing end with it: 50 pixels
    // take 10 seconds before ActAcceler reshapes the pace.
    const float time = std::sqrt((target.x - from.x) * (target.x - from.x) + (target.y - from.y) * (target.y - from.y)) / 5.0f;
    CAction roll = ActMove(this, from, target, 0, 5.0f, 0) | ActOpacityTo(this, 1.0f, time, 0, 0) |
                   ActScale(this, 0.3f, 1.0f, time, 0);
    Run((ActAcceler(roll, 1.0f, 0.5f, 0) + ActOpacityTo(this, 0.0f, 1.0f, 0, 0)).RepeatForever());
}
