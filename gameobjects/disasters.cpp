/*
 * Strikes a level's objects with earthquakes and storms and runs its weather. LoadDisasters turns
 * each entry into a small call record that fires after a wait or on a resource trigger; RunCall
 * drops it if its play is over, and RunDisaster picks victims, cancels their orders and starts the
 * matching disaster, or tries again later. Sounds, effects and delayed strikes are actions on the
 * current overlay, so they go on without further calls. LoadWeather likewise builds one action on
 * its level's overlay.
 */
#include "gameobjects/disasters.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One pending disaster: what it is, whom it strikes, and the play (and
// level) it belongs to.
struct SDisasterCall {
    int type = 0;
    float duration = 0;
    // One of the two special values, or the id of a single object.
    int target = disaster::kAllTargets;
    int play = 0;
    bool menuLevel = false;
};

void RunCall(SDisasterCall call) {
    CLevel* level = call.menuLevel ? CLevel::GetMenuLevel() : CLevel::GetGameLevel();
    // A delayed call can come due in a later play or another level, so it must match the current
    // level and its play number. The pointers are compared first, so a level that is not current
    // is never looked into.
    if (level != CLevel::GetCurrent() || !level->IsLoaded() || level->GetPlayNumber() != call.play) return;
    disaster::RunDisaster(call.type, call.duration, call.target, call.play);
}

CLayer* Overlay() { return CRootLayer::Get()->m_curOverlay; }

// r in [-0.5, 0.5) times the spread, truncated.
int Spread(int spread) { return int((float(std::rand() % 10000) / 10000.0f - 0.5f) * float(spread)); }

CPraticleSystem* Effect(const char* file, bool autoRemove, float preRun, vec2 pos, CLayer* layer) {
    auto* ps = new CPraticleSystem(file, autoRemove, preRun);
    ps->Move(pos);
    layer->AddChild(ps, 0);
    return ps;
}

CAction StopEmitting(CPraticleSystem* ps) { return ActCallFunc(ps, &CPraticleSystem::SetEmitStopped, true); }

// The disaster's sound: plays for the duration, fades out over a second
// and goes.
void DisasterSound(const char* name, float duration) {
    CLayer* overlay = Overlay();
    CSoundPlayer* sound = CreateSound(name, kSoundEffect, false, false);
    if (!sound) return;
    sound->SetFadeTime(1.0f);
    overlay->AddChild(sound, 0);
    // The last wait equals the fade time; destroying the player sooner would cut the fade short.
    overlay->Run(ActCallFunc(sound, &CSoundPlayer::Play) + ActWait(duration) + ActCallFunc(sound, &CSoundPlayer::Stop) +
                 ActWait(1.0f) + ActCallFunc(static_cast<IChildable*>(sound), &IChildable::Destroy));
}

CAction StrikeLater(CGameObject* victim, float wait) {
    return ActWait(wait) + ActCallFunc(victim, &CGameObject::Activate, CGameObject::kDisaster);
}

CGameObject* FindById(CLevel* level, int id) {
    // An id that is alive but belongs to something outside the level's objects gives null too.
    if (!IChildable::IsAlive(id)) return nullptr;
    for (CGameObject* obj : level->GetObjects())
        if (obj->GetId() == id) return obj;
    return nullptr;
}

void SandStormOnBuildingById(int id, float time) {
    // Looked up by id when the time comes, as the building may be gone after the wait.
    if (CGameObject* obj = FindById(CLevel::GetCurrent(), id)) disaster::SandStormOnBuilding(obj, time);
}

}  // namespace

namespace disaster {

bool IsEligible(CGameObject* obj) {
    // Being busy rules an object out unless it is working. The storms mark their victims busy, so
    // those are passed over while they wait for the strike, unless they work.
    return obj && (!obj->IsBusy() || obj->IsWorking()) && obj->HasDisasterState() && !obj->IsBroken();
}

void RunDisaster(int type, float duration, int target, int play) {
    CLevel* level = CLevel::GetCurrent();
    if (!level->IsLoaded() || level->GetPlayNumber() != play) return;
    std::vector<CGameObject*> victims;
    if (target == kAllTargets || target == kRandomTarget) {
        for (CGameObject* obj : level->GetObjects())
            if (IsEligible(obj)) victims.push_back(obj);
        // The test for an empty list also guards the remainder, which is undefined for size 0.
        if (target == kRandomTarget && !victims.empty()) victims = {victims[size_t(std::rand()) % victims.size()]};
    } else if (CGameObject* obj = FindById(level, target); IsEligible(obj)) {
        victims.push_back(obj);
    }
    for (CGameObject* v : victims) v->CancelOrderAt(1, vec2(-101, -101));
    if (victims.empty()) {
        const SDisasterCall call{type, duration, target, play, level->GetMode() == CLevel::kMenuLevel};
        // Nothing to strike yet: the same call is queued again with its play number, so it keeps
        // trying until a victim turns up or the play ends.
        Overlay()->Run(ActWait(kRetryWait) + ActCallFunc(&RunCall, call));
        return;
    }
    switch (type) {
    case CLevel::kEarthQuake: Earthquake(victims, duration); break;
    case CLevel::kSandStorm: SandStorm(victims, duration); break;
    case CLevel::kSnowStorm: SnowStorm(victims, duration); break;
    default: break;
    }
}

void Earthquake(const std::vector<CGameObject*>& victims, float duration) {
    DisasterSound("bg_earthquake", duration);
    for (CGameObject* v : victims) v->Activate(CGameObject::kDisaster);
    // A shake is two moves of 1/30 second, so 15 fill a second: 2.5 seconds give 37. Less than
    // 1/15 second gives none.
    const int shakes = int(duration * 15);
    if (shakes <= 0) return;
    // Absolute targets: a shake cut short leaves a layer at most 2 px off,
    // and the next one (or the clean-up) puts it back.
    CRootLayer* root = CRootLayer::Get();
    // The resting place of the three layers; every shake must end here.
    const vec2 base(float(CRootLayer::kWorldInset), 0);
    CAction all;
    for (CLayer* layer : {root->m_curGround, static_cast<CLayer*>(root->m_curObjects), root->m_curTop}) {
        if (!layer) continue;
        CAction shake =
            (ActMoveTo(layer, base + vec2(2, 0), 1.0f / 30, 0, 0) + ActMoveTo(layer, base, 1.0f / 30, 0, 0)).Repeat(shakes);
        all = all.IsEmpty() ? shake : all | shake;
    }
    if (!all.IsEmpty()) Overlay()->Run(all);
}

void SandStorm(const std::vector<CGameObject*>& victims, float duration) {
    DisasterSound("bg_sand_storm", duration);
    CLayer* overlay = Overlay();
    CPraticleSystem* storm = Effect("data/Particles/DisasterSandStorm.pyro", true, 0, vec2(-200, 384), overlay);
    overlay->Run(ActWait(duration) + StopEmitting(storm));
    for (CGameObject* v : victims) {
        v->SetBusy(true);
        // Sand covers the building from second 2 and the strike falls as it stops: a storm of 10
        // seconds buries for 8 and strikes at 10. One of 2 seconds or less strikes at 2.
        const float buried = duration > 2.0f ? duration - 2.0f : 0.0f;
        overlay->Run(ActWait(2.0f) + ActCallFunc(&SandStormOnBuildingById, v->GetId(), buried) + StrikeLater(v, buried));
    }
}

void SandStormOnBuilding(CGameObject* obj, float time) {
    CLayer* overlay = Overlay();
    CPraticleSystem* sand =
        Effect("data/Particles/SandStormOnBuilding.pyro", true, 0, obj->GetPos() + obj->GetSize() * 0.5f, overlay);
    overlay->Run(ActWait(time > 0 ? time : 0) + StopEmitting(sand));
}

void SnowStorm(const std::vector<CGameObject*>& victims, float duration) {
    DisasterSound("bg_snow_storm", duration);
    CLayer* overlay = Overlay();
    CAction stop;
    for (vec2 pos : {vec2(-350, 0), vec2(350, 0), vec2(1050, 0)}) {
        CAction s = StopEmitting(Effect("data/Particles/snowstorm.pyro", true, 0, pos, overlay));
        stop = stop.IsEmpty() ? s : stop + s;
    }
    overlay->Run(ActWait(duration) + stop);
    for (CGameObject* v : victims) {
        v->SetBusy(true);
        // Snow strikes 2 seconds in, whatever its duration; sand waits for the end of the storm.
        overlay->Run(StrikeLater(v, 2.0f));
    }
}

}  // namespace disaster

// --- set-up at the end of loading -----------------------------------------------

void CLevel::LoadWeather(pugi::xml_node weather) {
    if (!weather) return;
    // A duration of 20 with durationRand 10 comes out between 15 and 24, since Spread yields -5 to
    // 4.
    const int duration = weather.attribute("duration").as_int() + Spread(weather.attribute("durationRand").as_int());
    const int pause = weather.attribute("wait").as_int() + Spread(weather.attribute("waitRand").as_int());
    // The spread can push a short duration to 0 or below; then there is no weather at all.
    if (duration <= 0) return;
    const bool isStart = weather.attribute("isStart").as_bool();
    const bool isLoop = weather.attribute("isLoop").as_bool();
    const std::string type = weather.attribute("type").as_string();
    const float preRun = isStart ? disaster::kWeatherPreRun : 0;

    // One row per weather: second counts only with twice, and a null sound means silence.
    struct SKind {
        const char* type;
        const char* file;
        vec2 first, second;
        bool twice;
        const char* sound;
    };
    static const SKind kinds[] = {
        {"sandstorm", "data/Particles/SandStorm.pyro", {-200, 384}, {}, false, "bg_sand_storm"},
        {"rain", "data/Particles/rain.pyro", {float(CRootLayer::kMenuFrame / 2), 0}, {}, false, "bg_rain"},
        {"snow", "data/Particles/snow.pyro", {350, 0}, {1050, 0}, true, nullptr},
    };
    const SKind* kind = nullptr;
    for (const SKind& k : kinds)
        if (type == k.type) kind = &k;
    if (!kind) {
        char text[256];
        std::snprintf(text, sizeof text, "Unknown wather %s", type.c_str());
        sysMessageBox(text, "Error", 0);
        return;
    }
    CLayer* overlay = Layers().overlay;
    if (!overlay) return;
    m_weatherLayer = new CLayer();
    m_weatherLayerId = m_weatherLayer->GetId();
    overlay->AddChild(m_weatherLayer, 0);
    CSoundPlayer* sound = kind->sound ? CreateSound(kind->sound, kSoundEffect, false, false) : nullptr;
    if (sound) {
        sound->SetFadeTime(2.0f);
        overlay->AddChild(sound, 0);
    }
    // Not removed automatically, because every spell starts and stops these same effects.
    CPraticleSystem* first = Effect(kind->file, false, preRun, kind->first, m_weatherLayer);
    CPraticleSystem* second = kind->twice ? Effect(kind->file, false, preRun, kind->second, m_weatherLayer) : nullptr;
    first->SetEmitStopped(true);

    // Builds a fresh action on each call, as the weather may need one spell up front and another
    // inside the cycle. Sound and effects start together, and the stops follow the wait.
    auto spell = [&] {
        CAction start = ActCallFunc(first, &CPraticleSystem::SetEmitStopped, false);
        if (sound) start = start | ActCallFunc(sound, &CSoundPlayer::Play);
        if (second) start = start | ActCallFunc(second, &CPraticleSystem::SetEmitStopped, false);
        CAction s = start + ActWait(float(duration)) + StopEmitting(first);
        if (sound) s = s + ActCallFunc(sound, &CSoundPlayer::Stop);
        if (second) s = s + StopEmitting(second);
        return s;
    };
    // With isStart and isLoop, a duration of 20 and a pause of 30, spells run from 0 to 20, 50 to
    // 70, 100 to 120 and so on; without isStart, the first runs from 30 to 50.
    CAction cycle = ActWait(float(pause)) + spell();
    if (isLoop) cycle = cycle.RepeatForever();
    overlay->Run(isStart ? spell() + cycle : cycle);
}

void CLevel::LoadDisasters(pugi::xml_node disasters) {
    for (pugi::xml_node d = disasters.child("Disaster"); d; d = d.next_sibling("Disaster")) {
        const std::string type = d.attribute("type").as_string();
        // An unknown type becomes -1 and the entry is skipped further down, after its target has
        // been checked.
        const int kind = type == "earthQuake" ? kEarthQuake : type == "sandStorm" ? kSandStorm : type == "snowStorm" ? kSnowStorm : -1;
        const std::string destroy = d.attribute("destroy").as_string();
        int target = disaster::kAllTargets;
        if (destroy == "random") {
            target = disaster::kRandomTarget;
        } else if (destroy != "all") {
            CGameObject* obj = FindObject(destroy.c_str());
            if (!obj) {
                // A misspelt name must not break every building.
                char text[256];
                std::snprintf(text, sizeof text, "Object %s not found!", destroy.c_str());
                sysMessageBox(text, "Error", 0);
                continue;
            }
            // The id is stored, not the pointer, because the object may be gone before the
            // disaster fires.
            target = obj->GetId();
        }
        if (kind < 0) continue;
        const SDisasterCall call{kind, d.attribute("duration").as_float(), target, m_play, m_mode == kMenuLevel};
        CAction action = ActCallFunc(&RunCall, call);
        // An entry with a resCount above 0 waits for its resource trigger instead of a time, and
        // its wait is not read.
        if (d.attribute("resCount").as_int() > 0) {
            m_resourceDisasters.emplace_back();
            m_resourceDisasters.back().m_trigger = {d.attribute("resourse").as_string(), d.attribute("resCount").as_int()};
            m_resourceDisasters.back().m_action = action;
        } else {
            Hud().RunHudAction(ActWait(d.attribute("wait").as_float()) + action);
        }
    }
}
