/*
 * Runs a worker's round of walking, arriving and choosing what comes next. Go starts a route,
 * Update advances it and tells the target on arrival, and Finish then plays an idle, takes a
 * queued order through Go or sets a course for home. m_walking guards this round: Finish does
 * nothing while it is set, so whoever ends a walk clears it first. Particle effects are put in the
 * parent layer and can die on their own, so they are kept as a pointer with an id and looked up
 * through Alive before use. Bonuses change the speed and swap effects on top of this, and a won
 * level stops the round for good.
 */
#include "gameobjects/worker.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/animation.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/utils.h"
#include "gameobjects/game_object.h"
#include "gameobjects/home.h"
#include "gameobjects/level.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/task_queue.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Read once from the settings for every worker; 0 until read.
float g_sharedSpeed = 0;
// One worker at home shows the victory pose for all of them.
bool g_homeWinShown = false;

// Without a speed in the settings the workers would stand still and no
// paid order would ever complete.
constexpr float kDefaultSpeed = 60.0f;

// Tests the id instead of the object, since the pointer may refer to a node that its layer has
// deleted. The result is null in that case, and callers treat it as having no node.
template <class T>
T* Alive(T* node, int id) {
    return node && IChildable::IsAlive(id) ? node : nullptr;
}

// Entries with an amount of zero are ignored. A cargo with nothing in it passes, so callers that
// care must test for empty first.
bool OnlyOf(const SMoney& cargo, std::initializer_list<const char*> names) {
    for (const auto& res : cargo) {
        if (res.second == 0) continue;
        if (std::none_of(names.begin(), names.end(), [&](const char* n) { return res.first == n; })) return false;
    }
    return true;
}

bool CanDo(CGameObject* target, int kind) {
    const std::vector<int> kinds = target->GetRequiredWorkers();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

CWorker::CWorker(int kind, vec2 pos, bool bonusMark) : m_route(std::make_unique<CPath>()), m_kind(kind) {
    // The menu level has no bonuses.
    if (!CLevel::IsGameLevelActive()) ObjectHooks().RemoveBonusListener(this);
    // A new worker belongs to the home, which is null in a level without one.
    m_target = CLevel::GetCurrent()->GetHomeObj();
    // A route of one point gives GetRoutePoint a valid place before the first Go.
    m_route->AddPoint(pos);
    Move(pos);

    CIniValue ini("data/settings.ini", "worker");
    const std::string art = ini.GetString("art", "");
    if (kind == kWoman)
        LoadAnims("data/" + art + "/woman/PersAnims.xml", "data/pers/woman/");
    else
        LoadAnims("data/" + art + "/PersAnims.xml", "data/pers/");

    if (g_sharedSpeed == 0) {
        g_sharedSpeed = ini.GetFloat("speed", 0);
        // Written as a negated comparison so that a value that is not a number also falls back to
        // the default. The default is stored in the shared speed, so the message appears once and
        // not for each worker.
        if (!(g_sharedSpeed > 0)) {
            sysMessageBox("Wasn't read worker's speed from ini file", "Error", 0);
            g_sharedSpeed = kDefaultSpeed;
        }
    }
    m_speed = g_sharedSpeed;

    if (bonusMark) {
        // The mark is made hidden and without a parent, because the worker is in no layer yet. Go
        // adds it to the parent layer on the first trip; until then the destructor has to delete
        // it.
        m_bonusMark = new CPraticleSortSystem("data/Particles/PersHasBonus.pyro");
        m_bonusMarkId = m_bonusMark->GetId();
        m_bonusMark->SetVisible(false);
    }
    // Workers made for a new level let the victory pose at home be shown again.
    g_homeWinShown = false;
}

CWorker::~CWorker() {
    // The dust lives in the parent layer and outlives the worker: it stops emitting and is removed
    // when its last particles are gone.
    if (CPraticleSystem* dust = Alive(m_runEffect, m_runEffectId)) {
        dust->SetEmitStopped(true);
        dust->SetAutoRemove(true);
    }
    if (CPraticleSortSystem* mark = Alive(m_bonusMark, m_bonusMarkId)) {
        // One in a layer dies out there by itself.
        if (mark->GetParent())
            mark->SetEmitStopped(true);
        else
            delete mark;
    }
    // Has to come before the animations are deleted, as it still reaches into one of them.
    DetachIdleEnd();
    // Animations in this layer go with it; the others are deleted here.
    for (CAnimation* anim : m_owned) {
        CLayer* parent = anim->GetParent();
        if (parent == this) continue;
        if (parent) parent->RemoveChild(anim, false);
        delete anim;
    }
}

void CWorker::ResetSharedSpeed() { g_sharedSpeed = 0; }

void CWorker::LoadAnims(const std::string& listFile, const std::string& picFolder) {
    const std::string text = LoadTextFile(listFile);
    pugi::xml_document doc;
    // With no readable list the worker has no animations, yet it still walks its routes and
    // carries out orders.
    if (text.empty() || !doc.load_string(text.c_str())) return;
    std::vector<CAnimation*> wins;
    for (pugi::xml_node node : doc.child("persAnims").children("anim")) {
        CAnimation* anim = CreateAnimation(GetSeasonalPath(picFolder + node.attribute("path").as_string()), true);
        if (!anim) continue;
        // Ownership is recorded before the animation is sorted in, so one replaced in the map by a
        // later entry of the same name and angle is still deleted.
        m_owned.push_back(anim);
        anim->Play(0, 0);
        const char* shift = node.attribute("shift").value();
        if (*shift) {
            float v[2] = {0, 0};
            ScanAnimationNumbers(shift, "%f,%f", v, 2);
            anim->Move(vec2(v[0], v[1]));
        }
        const std::string name = node.attribute("name").as_string();
        // The victory animations share one name, so they are collected here instead of overwriting
        // each other in the map.
        if (name == "win")
            wins.push_back(anim);
        else
            m_anims[name][node.attribute("angle").as_int()] = anim;
    }
    if (!wins.empty()) ChainWinAnims(std::move(wins));
}

// Draws the animations in random order and links them into a ring. From A, B, C the picks 1, 0, 0
// give B, A, C and back to B; a single one is linked to itself. The list must not be empty, since
// the closing link needs a last element.
void CWorker::ChainWinAnims(std::vector<CAnimation*> wins) {
    CAnimation* head = nullptr;
    CAnimation* last = nullptr;
    while (!wins.empty()) {
        const size_t u = size_t(std::rand()) % wins.size();
        CAnimation* pick = wins[u];
        if (!head)
            head = pick;
        else
            last->SetNext(pick, true);
        last = pick;
        wins.erase(wins.begin() + long(u));
    }
    last->SetNext(head, true);
    // Only the head is filed, under 90, the angle OnLevelWon asks for; the links bring up the
    // rest.
    m_anims["win"][90] = head;
    head->SetActive(true);
}

CAnimation* CWorker::FindAnim(const std::string& name, int angle) const {
    const auto byName = m_anims.find(name);
    if (byName == m_anims.end()) return nullptr;
    const auto byAngle = byName->second.find(angle);
    return byAngle == byName->second.end() ? nullptr : byAngle->second;
}

// Measures each candidate both directly and across the 0/360 seam. For the angles 0, 90, 180, 270
// and a direction of 350, angle 0 is 350 away directly but |(350 - 360) - 0| = 10 across the seam,
// which beats 80 for angle 270. The best distance is kept in whole degrees, with the fraction cut
// off.
int CWorker::NearestAngle(const std::vector<int>& angles, float angle) {
    int best = 360;
    int bestAngle = 0;
    for (int a : angles) {
        const float fa = float(a);
        const float d1 = std::fabs(fa - angle);
        if (float(best) > d1) {
            best = int(d1);
            bestAngle = a;
        }
        const float d2 = std::fabs((std::max(fa, angle) - 360) - std::min(fa, angle));
        if (float(best) > d2) {
            best = int(d2);
            bestAngle = a;
        }
    }
    return bestAngle;
}

std::string CWorker::WalkAnimName(const SMoney& cargo, int kind) {
    // Tested first because OnlyOf accepts an empty cargo. A mixed load such as Log with Milk
    // matches neither list and falls through to the bag, as does a man carrying only Milk.
    if (cargo.IsEmpty()) return "walk_empty";
    if (kind == kMan && OnlyOf(cargo, {"Log", "Board"})) return "walk_log";
    if (kind == kWoman && OnlyOf(cargo, {"Milk", "Wine", "Olive_oil"})) return "walk_amphora";
    return "walk_bag";
}

void CWorker::PlayAnim(const std::string& name, float angle) {
    std::vector<int> angles;
    const auto byName = m_anims.find(name);
    if (byName != m_anims.end())
        for (const auto& entry : byName->second) angles.push_back(entry.first);
    const int bestAngle = NearestAngle(angles, angle);
    // Update calls this for each step of the walk, so an unchanged choice must leave the running
    // animation alone. The name and angle are stored even when no picture is found.
    if (name == m_animName && float(bestAngle) == m_animAngle) return;
    m_animName = name;
    m_animAngle = float(bestAngle);

    if (m_anim) {
        // The animation being left no longer ends an idle.
        DetachIdleEnd();
        m_idling = false;
        if (m_anim->GetParent() == this) RemoveChild(m_anim, false);
        m_anim = nullptr;
    }
    m_anim = FindAnim(name, bestAngle);
    if (!m_anim) return;
    AddChild(m_anim, 0);
    m_anim->Play(0, 0);
    // The first animation shown sets the base speed for all later ones. It is read before the
    // bonus factor is applied, so the factor never builds up in it.
    if (m_baseAnimSpeed == 0) m_baseAnimSpeed = m_anim->GetSpeed();
    // The victory and clamp animations keep their own pace, whatever bonus is running.
    if (name != "win" && name != "npcClamp") m_anim->SetSpeed(m_baseAnimSpeed * m_animSpeedFactor);
}

void CWorker::DetachIdleEnd() {
    if (!m_idleAnim) return;
    m_idleAnim->m_onEnd.Delete(this, &CWorker::OnIdleEnd);
    m_idleAnim = nullptr;
}

void CWorker::OnIdleEnd(CAnimation*, void*, void*) {
    // Detached first, so that the same end cannot call again. Finish then goes past the idle,
    // because m_idleDue was cleared when the idle began.
    DetachIdleEnd();
    Finish(false);
}

vec2 CWorker::GetRoutePoint() const { return m_route->GetPosition(); }

float CWorker::GetSortKey() { return GetRoutePoint().y; }

void CWorker::Update(float dt) {
    CLayer::Update(dt);
    CLayer* parent = GetParent();
    CPraticleSystem* dust = Alive(m_runEffect, m_runEffectId);
    // Made on first need and again whenever the old one has died. It goes into the parent layer,
    // not into the worker, so that dust already in the air does not travel along.
    if (!dust && parent) {
        dust = m_runEffect = new CPraticleSystem(GetSeasonalPath("data/Particles/run.pyro"), false, 0);
        m_runEffectId = dust->GetId();
        parent->AddChild(dust, -1);
    }
    if (dust) dust->SetEmitStopped(!m_walking);
    if (!m_walking) return;

    if (!Alive(m_steps, m_stepsId)) {
        m_steps = CreateSound("PersSteps", 1, true, true);
        m_stepsId = m_steps ? m_steps->GetId() : 0;
        if (m_steps) AddChild(m_steps, 0);
    }

    const vec2 p0 = m_route->GetPosition();
    const vec2 p1 = m_route->Advance(dt);
    if (dust) dust->SetShift(p1);
    if (CPraticleSortSystem* burst = Alive(m_getBonusEffect, m_getBonusEffectId)) burst->Move(p1 - vec2(0, 300));
    if (CPraticleSortSystem* mark = Alive(m_bonusMark, m_bonusMarkId)) mark->Move(p1 - vec2(0, 20));

    const vec2 step = p1 - p0;
    // Without movement there is no direction to turn to, so the picture stays as it is.
    if (step.x * step.x + step.y * step.y != 0) {
        const float angle = VectorAngle(step) * 180.0f / 3.14159265f;
        // Read before PlayAnim, which starts a newly chosen animation from frame 0.
        const int frame = m_anim ? m_anim->GetCurrentFrame() : 0;
        const float clock = m_anim ? m_anim->GetClock() : 0;
        PlayAnim(WalkAnimName(m_cargo, m_kind), angle);
        // A turn goes on with the step cycle instead of restarting it.
        if (m_anim) m_anim->Play(frame, clock);
    }
    // The node follows the route even without a picture, so it never jumps.
    Move(p1);

    if (m_route->IsAtEnd()) {
        if (CSoundPlayer* steps = Alive(m_steps, m_stepsId)) steps->Destroy();
        m_steps = nullptr;
        m_stepsId = 0;
        // Cleared before the target is told, because the target may answer with Finish, which
        // returns at once while the worker walks. Nothing follows the call, so a route started
        // inside it stays untouched.
        m_walking = false;
        if (m_target) m_target->OnWorkerReached(this);
    }
}

// Replaces the current task. The old target is told first, while m_target still names it; an old
// target of null means that it has been told already or that there was none.
void CWorker::Go(CGameObject* target, const CPath& route, const SMoney& cargo) {
    m_idleDue = true;
    if (m_target) m_target->OnWorkerLeft(this);
    SetActive(true);
    // Finish passes the worker's own route, already filled in, which needs no copy.
    if (&route != m_route.get()) *m_route = route;
    m_route->SetSpeed(m_speed);
    m_target = target;
    m_walking = true;
    m_arrived = false;
    m_cancelled = false;
    // The goods that pay for the order go with the worker.
    SetCargo(cargo, nullptr);

    CLevel* level = CLevel::GetCurrent();
    if (CGameObject* home = level->GetHomeObj()) {
        const vec2 homePoint = CGraf::Get(nullptr)->GetObjectPoint(home);
        const vec2 at = GetRoutePoint();
        // The home is told only when the new route begins exactly at its graph point, not when the
        // worker is redirected along the way.
        if (at.x == homePoint.x && at.y == homePoint.y)
            if (auto* h = dynamic_cast<CHomeObj*>(home)) h->OnWorkerLeaveHome(this);
    }
    if (CLevel::IsGameLevelActive()) {
        // The value in game.ini serves as the default for the player's own option.
        const bool voice = CIniValue("game.ini", "defset").GetBool("voicePers", true);
        if (CIniValue("options.ini", true).GetBool("voicePers", voice))
            if (CSoundPlayer* go = CreateSound(m_kind == kWoman ? "FemaleWorkerGo" : "WorkerGo", 1, true, true))
                AddChild(go, 0);
    }
    m_atHome = false;
    if (CPraticleSortSystem* burst = Alive(m_getBonusEffect, m_getBonusEffectId)) burst->SetVisible(true);
    if (CPraticleSortSystem* mark = Alive(m_bonusMark, m_bonusMarkId)) {
        mark->SetVisible(true);
        // Gives the mark made in the constructor its layer, now that the worker has one.
        if (!mark->GetParent() && GetParent()) GetParent()->AddChild(mark, 0);
    }
}

void CWorker::SetCargo(const SMoney& cargo, CGameObject* from) {
    m_cargo = cargo;
    // Goods cut an idle short. The cargo is stored first, so Finish sees a loaded worker and sends
    // it home instead of asking the queue.
    if (m_idling && !cargo.IsEmpty()) Finish(false);
    // When items are taken at home, or once the level is won, only the cargo itself changes: no
    // label appears and no money is added.
    if (IsTakeItemAtHome() || m_won) return;
    CLevel* level = CLevel::GetCurrent();
    if (CGameObject* shown = from ? from : level->GetHomeObj()) ShowAmountLabel(shown, cargo, from != nullptr);
    // Goods count as earned when they are picked up.
    if (from && !cargo.IsEmpty()) level->AddMoney(cargo, from);
}

void CWorker::Finish(bool clamp) {
    // Finish can be reached from an idle's end, from new goods and from a cancelled task, so a
    // call during a walk or after the win must change nothing.
    if (m_won || m_walking) return;
    m_arrived = true;
    m_idling = false;
    // One idle for each Go, and only for a man with empty hands. The flag is cleared at once, so
    // that the second Finish, at the idle's end, gets through to the part below.
    if (m_cargo.IsEmpty() && m_idleDue && m_kind == kMan) {
        m_idleDue = false;
        PlayAnim(clamp ? std::string("npcClamp") : "idle" + std::to_string(1 + std::rand() % 3), 90);
        // Without an idle picture there is nothing to wait for.
        if (m_anim) {
            m_idling = true;
            m_anim->m_onEnd.AddFunc(this, &CWorker::OnIdleEnd);
            m_idleAnim = m_anim;
            return;
        }
    }

    // Set before the target and the queue are called, so that a Finish reached from inside those
    // calls returns at once.
    m_walking = true;
    CGameObject* left = m_target;
    if (left) left->OnWorkerLeft(this);
    SetActive(true);

    CLevel* level = CLevel::GetCurrent();
    CWorker* self = this;
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    if (queue->IsQueueMode() && m_cargo.IsEmpty()) {
        SMoney price;
        // The queue may hand over a waiting order and fills in the price paid for it. An order
        // that does not accept this kind of worker is not started here, and the worker heads home.
        CGameObject* next = queue->OnWorkerGoHome(this, left, &price);
        if (next && CanDo(next, m_kind)) {
            level->FindRoute(m_route.get(), next, &self, nullptr, true);
            // The object left has been told already.
            m_target = nullptr;
            m_walking = false;
            // The worker carries what the order paid, not what it costs now.
            Go(next, *m_route, price);
            next->SetBusy(true);
            return;
        }
    }
    CGameObject* home = level->GetHomeObj();
    // m_arrived stays true on the way home, so a worker with empty hands already counts as free
    // while it is still walking.
    if (home) level->FindRoute(m_route.get(), home, &self, nullptr, true);
    m_target = home;
    m_route->SetSpeed(m_speed);
}

// Refuses unless the worker is on its way to this very target; one that has arrived, or has been
// sent elsewhere, is left alone.
bool CWorker::CancelTask(CGameObject* target) {
    if (m_target != target || !m_walking) return false;
    // Opens the guard in Finish, which would otherwise return without turning the worker round.
    m_walking = false;
    // With items taken at home there is nothing to return here, just as SetCargo books nothing in
    // that mode.
    if (!IsTakeItemAtHome()) CLevel::GetCurrent()->ReturnMoney(m_cargo);
    // Skips the idle, so the worker turns round at once.
    m_idleDue = false;
    Finish(false);
    m_cancelled = true;
    return true;
}

void CWorker::EnterHome() {
    m_atHome = true;
    // Hidden, not destroyed, since the next Go shows them again.
    if (CPraticleSortSystem* burst = Alive(m_getBonusEffect, m_getBonusEffectId)) burst->SetVisible(false);
    if (CPraticleSortSystem* mark = Alive(m_bonusMark, m_bonusMarkId)) mark->SetVisible(false);
}

void CWorker::OnLevelWon() {
    // Stays set, and from now on keeps Finish from starting another walk or idle.
    m_won = true;
    m_walking = false;
    PlayAnim("win", 90);
    if (m_atHome) {
        // Workers at home would stand on top of each other, so the first one called appears and
        // the rest are switched off.
        SetActive(!g_homeWinShown);
        g_homeWinShown = true;
    } else if (!IsVisible() && m_target) {
        // An object that shows its own joy keeps its worker inside.
        if (!m_target->OnLevelWon()) SetActive(true);
    } else {
        SetActive(true);
    }
    SnapToPixel();
}

void CWorker::OnBonusStart(const SLevelBonus* bonus) {
    if (!bonus) return;
    CLayer* parent = GetParent();
    if (!parent) return;
    const float value = bonus->GetFactor();
    // The factor multiplies the speed here and divides it in OnBonusEnd: 60 with a factor of 1.5
    // becomes 90 and later 60 again. A factor of 0 or less is ignored in both places, which also
    // rules out a division by zero.
    if (bonus->GetName() == "run" && value > 0) {
        m_speed *= value;
        m_animSpeedFactor = value;
        // Reaches a walk already under way; otherwise the change would wait for the next Go.
        m_route->SetSpeed(m_speed);
        if (m_anim) m_anim->SetSpeed(m_baseAnimSpeed * m_animSpeedFactor);
        CPraticleSystem* dust = Alive(m_runEffect, m_runEffectId);
        if (dust) dust->SetEmitStopped(true);
        // The normal dust is stopped and set aside while the bonus dust takes its place in
        // m_runEffect, so Update drives whichever is current. It may die in the meantime, hence
        // the saved id.
        m_savedRunEffect = dust;
        m_savedRunEffectId = dust ? dust->GetId() : 0;
        m_runEffect = new CPraticleSystem(GetSeasonalPath("data/Particles/BonusRun.pyro"), false, 0);
        m_runEffectId = m_runEffect->GetId();
        parent->AddChild(m_runEffect, -1);
    }
    if (bonus->GetName() != "run" && bonus->GetName() != "build") return;
    auto* burst = new CPraticleSortSystem("data/Particles/PersGetBonus.pyro");
    m_getBonusEffect = burst;
    m_getBonusEffectId = burst->GetId();
    parent->AddChild(burst, 0);
    CGameObject* home = CLevel::GetCurrent()->GetHomeObj();
    // At home the worker is out of sight, so the burst appears over the middle of the home and the
    // mark follows at once. Outside, the mark waits a second for the burst.
    if (m_atHome && home) {
        burst->Move(home->GetPos() + home->GetSize() * 0.5f - vec2(0, 270));
        ShowBonusMark();
    } else {
        burst->Move(GetRoutePoint() - vec2(0, 270));
        Run(ActWait(1.0f) + ActCallFunc(this, &CWorker::ShowBonusMark));
    }
}

void CWorker::ShowBonusMark() {
    // The burst plays out by itself.
    m_getBonusEffect = nullptr;
    // With the pointer forgotten, Update no longer moves the burst along with the worker.
    m_getBonusEffectId = 0;
    if (CPraticleSortSystem* mark = Alive(m_bonusMark, m_bonusMarkId)) {
        mark->Destroy();
        ClearBonusMark();
        return;
    }
    CLayer* parent = GetParent();
    if (!parent) return;
    m_bonusMark = new CPraticleSortSystem("data/Particles/PersHasBonus.pyro");
    m_bonusMarkId = m_bonusMark->GetId();
    m_bonusMark->Move(GetRoutePoint() - vec2(0, 20));
    parent->AddChild(m_bonusMark, 0);
    // A worker at home keeps its mark hidden until Go shows it.
    m_bonusMark->SetVisible(!m_atHome);
}

void CWorker::ClearBonusMark() {
    m_bonusMark = nullptr;
    m_bonusMarkId = 0;
}

void CWorker::OnBonusEnd(const SLevelBonus* bonus) {
    if (!bonus) return;
    CLayer* parent = GetParent();
    if (!parent) return;
    const float value = bonus->GetFactor();
    if (bonus->GetName() == "run" && value > 0) {
        // Undoes the multiplication in OnBonusStart, so it relies on getting the same factor.
        m_speed /= value;
        m_animSpeedFactor = 1.0f;
        m_route->SetSpeed(m_speed);
        if (m_anim) m_anim->SetSpeed(m_baseAnimSpeed);
        bool stopped = false;
        if (CPraticleSystem* dust = Alive(m_runEffect, m_runEffectId)) {
            // The returning dust takes over this state, so a worker that stands still does not
            // start raising dust.
            stopped = dust->IsEmitStopped();
            dust->SetAutoRemove(true);
            dust->SetEmitStopped(true);
        }
        // If the saved dust has died, this leaves null and the next Update makes a new one.
        m_runEffect = Alive(m_savedRunEffect, m_savedRunEffectId);
        m_runEffectId = m_runEffect ? m_savedRunEffectId : 0;
        if (m_runEffect) m_runEffect->SetEmitStopped(stopped);
        m_savedRunEffect = nullptr;
        m_savedRunEffectId = 0;
    }
    CPraticleSortSystem* mark = Alive(m_bonusMark, m_bonusMarkId);
    if (!mark) return;
    mark->SetEmitStopped(true);
    // A mark that never got a layer has nothing to run it to its end, so it is deleted here.
    if (!mark->GetParent()) delete mark;
    if (m_atHome) {
        ClearBonusMark();
        return;
    }
    // A puff where the mark was; it plays out by itself.
    m_bonusMark = new CPraticleSortSystem("data/Particles/PersHadBonus.pyro");
    m_bonusMarkId = m_bonusMark->GetId();
    m_bonusMark->Move(GetRoutePoint() - vec2(0, 20));
    parent->AddChild(m_bonusMark, 0);
    Run(ActWait(0.5f) + ActCallFunc(this, &CWorker::ClearBonusMark));
}
