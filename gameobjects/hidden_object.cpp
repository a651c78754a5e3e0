/*
 * Runs a find from the click on a hidden object to the credit in the HUD. Each CHiddenObject
 * enters its level's record when made; TryOrder takes it out, draws the reward and, if there is
 * one, creates a FoundObject that hangs itself on the top layer. That object moves its icon
 * through the bounces, and after a click MoveToHud gives the icon to the HUD layer. Goods are
 * credited by Arrive, while the amber is handed to the object hooks. The icon and the effects can
 * die apart from the FoundObject, so their ids are checked before the raw pointers are used.
 */
#include "gameobjects/hidden_object.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/spline.h"
#include "framework/utils.h"
#include "gameobjects/level.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>

namespace {

constexpr int kRightButton = 2;
constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 800.5f;
constexpr const char* kSettings = "data/Objects/HidenObject.ini";
constexpr const char* kAmberPicture = "data/Menu/HUD/amber.png";

// The list holds plain pointers to objects not yet found; created also counts those already found
// and drops only in ResetAll.
struct SHiddenRecord {
    std::list<CHiddenObject*> hidden;
    int created = 0;
    bool amberGiven = false;
};

// One record per level: the game level and the menu level behind the main
// menu are cleared at different times.
SHiddenRecord& Record(CLevel* level = nullptr) {
    // A level asked for the first time gets an empty record; null stands for the current level.
    static std::map<CLevel*, SHiddenRecord> records;
    return records[level ? level : CLevel::GetCurrent()];
}

void AddSound(CLayer* to, std::string name) {
    if (!to) return;
    if (CSoundPlayer* snd = CreateSound(name, 1, true, true)) to->AddChild(snd, 0);
}

// With y pointing down, a positive angle turns clockwise on the screen: (1, 0) by 90 degrees
// becomes (0, 1).
vec2 RotateVec(vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

vec2 ToScreen(const CLayer* layer, vec2 p) { return layer ? layer->LocalToWorld(p) : p; }

}  // namespace

// --- CHiddenObject -------------------------------------------------------------

CHiddenObject::CHiddenObject(CLayer* parent) : CGameObject(parent, false), m_level(CLevel::GetCurrent()) {
    Record(m_level).hidden.push_back(this);
    ++Record(m_level).created;
}

// Uses the level stored at construction, since the current one may have changed. Removing an
// object already found or reset does nothing.
CHiddenObject::~CHiddenObject() { Record(m_level).hidden.remove(this); }

void CHiddenObject::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    const char* res = node.attribute("resPoint").as_string();
    vec2 point = GetSize() * 0.5f;
    // Without the attribute the point stays at the object's centre; "40,60" puts it 40 right and
    // 60 down from the object's position.
    if (*res) std::sscanf(res, "%f,%f", &point.x, &point.y);
    m_resPoint = ToScreen(GetParent(), GetPos() + point);
}

void CHiddenObject::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (button == kRightButton || ObjectHooks().IsLevelEnding()) return;
    CGameObject::HandleMouseDown(button, pos, handled);
}

void CHiddenObject::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    if (!m_found) CGameObject::HandleMouseMove(buttons, pos, handled);
}

// The amber is held back only if this object has goods, others are still hidden, and either one of
// those is empty or rand1 is no multiple of 4. The last object therefore gives the amber if nobody
// has yet. With rand1 = 5 and rand2 = 8 the amber waits and the goods pop out.
CHiddenObject::EReward CHiddenObject::ChooseReward(bool amberGiven, bool othersHidden, bool someHiddenEmpty,
                                                   bool ownEmpty, int rand1, int rand2) {
    if (!amberGiven) {
        const bool keepAmber = othersHidden && (rand1 % 4 != 0 || someHiddenEmpty) && !ownEmpty;
        if (!keepAmber) return kAmber;
    }
    return !ownEmpty && rand2 % 4 == 0 ? kGoods : kNothing;
}

bool CHiddenObject::TryOrder(bool place) {
    (void)place;
    SHiddenRecord& rec = Record(m_level);
    const auto it = std::find(rec.hidden.begin(), rec.hidden.end(), this);
    // Already found, or the record was reset: nothing more to reveal.
    if (it == rec.hidden.end()) return false;
    m_found = true;
    // Taken out before the draw, so that the checks below see only the other objects.
    rec.hidden.erase(it);
    ResetHover();

    const vec2 half = GetSize() * 0.5f;
    const vec2 centre = ToScreen(GetParent(), GetPos() + half);
    const SMoney reward = GetProfit(false);
    bool someEmpty = false;
    for (CHiddenObject* o : rec.hidden)
        if (o->GetProfit(false).IsEmpty()) someEmpty = true;

    // Drawn one by one beforehand, because C++ leaves the order in which arguments are evaluated
    // open.
    const int r1 = GameRand();
    const int r2 = GameRand();
    const EReward what = ChooseReward(rec.amberGiven, !rec.hidden.empty(), someEmpty, reward.IsEmpty(), r1, r2);
    if (what != kNothing) {
        if (what == kAmber) rec.amberGiven = true;
        // The new object adds itself to the top layer, so no pointer is kept here. Empty money
        // marks it as the amber.
        new FoundObject(what == kAmber ? SMoney() : reward, centre, m_resPoint);
        AddSound(this, "HORevealed");
        auto* salute = new CPraticleSystem("data/Particles/SaluteSomethingFound.pyro", true, 0);
        salute->SetShift(half);
        AddChild(salute, 0);
    }
    ObjectHooks().OnHiddenObjectFound(this);
    return false;
}

// Clears the record, not the objects: one that outlives this is no longer in the list, so its
// TryOrder does nothing.
void CHiddenObject::ResetAll(CLevel* level) {
    SHiddenRecord& rec = Record(level);
    rec.hidden.clear();
    rec.created = 0;
    rec.amberGiven = false;
}

int CHiddenObject::GetHiddenCount() { return int(Record().hidden.size()); }
int CHiddenObject::GetCreatedCount() { return Record().created; }
bool CHiddenObject::IsAmberGiven() { return Record().amberGiven; }

// --- FoundObject ---------------------------------------------------------------

FoundObject::FoundObject(const SMoney& reward, vec2 startScreen, vec2 restScreen) : m_reward(reward) {
    CRootLayer* root = CRootLayer::Get();
    CLayer* top = root->m_curTop;
    // Attached before the conversions below, which depend on its place in the layer tree.
    if (top) top->AddChild(this, 0);
    const vec2 start = GlobalToLocal(startScreen);
    m_origin = GlobalToLocal(restScreen);

    m_icon = new CLayer();
    m_iconId = m_icon->GetId();
    std::string art = kAmberPicture;
    if (!IsAmber()) {
        // The first good with a positive count gives the picture for the whole reward.
        for (const auto& [name, count] : m_reward)
            if (count > 0) {
                art = CResource(name).GetArtPath(count);
                break;
            }
    }
    m_picture = new CDrawObjectTransform(art);
    m_picture->SetAnchor(vec2(0.5f, 0.5f));
    m_icon->AddChild(m_picture, 0);
    AddChild(m_icon, 0);

    // Out of the object's centre, to the side that keeps it on the screen.
    m_offset = start - m_origin;
    // Zero is the floor line and negative is above it, so a start below the floor is raised onto
    // it.
    m_offset.y = std::min(m_offset.y, 0.0f);
    const vec2 screen = GetScreenSize();
    // An unknown screen size falls back to 1228, and wider screens are cut to it: the right-hand
    // limit is then 1078.
    const float width = std::min(screen.x > 0 ? screen.x : 1228.0f, 1228.0f);
    // Side 0 pops to the left, 1 to the right; a rest point within 150 of an edge forces the side
    // away from it.
    int side = GameRand() % 2;
    if (side == 0 && restScreen.x < 150) side = 1;
    if (side == 1 && restScreen.x > width - 150) side = 0;
    m_velocity = side == 0 ? vec2(-100, -200) : vec2(100, -200);
    m_floorDir = side == 0 ? vec2(-1, 0) : vec2(1, 0);
    // The flat angle must stay first: a start in the lowest tenth of the screen can pick only that
    // entry.
    static const float kAngles[] = {0, 45, 22};
    const bool low = screen.y > 0 && startScreen.y > screen.y * 0.9f;
    const float degrees = kAngles[GameRand() % (low ? 1 : 3)];
    // The sign makes the floor slope down in the direction of the pop, on either side.
    m_tilt = (side == 0 ? -degrees : degrees) * kPi / 180.0f;
    m_icon->Move(m_origin + RotateVec(m_offset, m_tilt));

    // The icon runs its own pop, so a level cleared at once takes it along.
    m_icon->Scale(0.1f);
    m_icon->Run(ActScale(m_icon, 0.1f, 1.0f, 0.1f, 0));
}

FoundObject::~FoundObject() {
    if (m_trail && IChildable::IsAlive(m_trailId)) m_trail->SetEmitStopped(true);
    if (!m_collected || !GetParent()) return;
    CLayer* hud = CRootLayer::Get()->m_curHud;
    if (!hud) return;
    auto* end = new CPraticleSystem(IsAmber() ? "data/Particles/FlyAmberEnd.pyro" : "data/Particles/FlyResourceEnd.pyro",
                                    true, 0);
    // The icon may be gone by now, so the burst goes where Update last saw it.
    end->SetShift(m_lastHudPos);
    hud->AddChild(end, 0);
    if (IsAmber()) {
        // Run by the HUD layer, which the level's clearing empties.
        hud->Run(ActWait(0.3f) + ActCallFunc(&AddSound, hud, std::string("AmberInPlace")));
    }
}

CLayer* FoundObject::GetIcon() const { return IChildable::IsAlive(m_iconId) ? m_icon : nullptr; }

// The lower edge of the picture, measured from the rest point: a resting icon 40 high gives 20.
float FoundObject::GetSortKey() {
    return m_offset.y + (m_picture && GetIcon() ? m_picture->GetSize().y * 0.5f : 0.0f);
}

void FoundObject::Update(float dt) {
    CLayer* icon = GetIcon();
    if (m_collected) {
        if (!icon) {
            // Arrived (or taken by the HUD and done with).
            Destroy();
            return;
        }
        // Remembered every frame, because the destructor needs the place after the icon has died.
        if (icon->GetParent()) m_lastHudPos = icon->GetPos();
        if (m_trail && IChildable::IsAlive(m_trailId)) m_trail->SetShift(m_lastHudPos);
        return;
    }
    if (!icon) return;
    if (!IsResting()) {
        // Motion is worked out on a level floor; the tilt is applied only when the icon is placed.
        m_offset = m_offset + m_velocity * dt;
        m_velocity.y += kGravity * dt;
        if (m_offset.y >= 0) {
            m_offset.y = 0;
            // Reflected at the floor line: the normal component turns round.
            const vec2 normal(-m_floorDir.y, m_floorDir.x);
            const float along = m_velocity.x * normal.x + m_velocity.y * normal.y;
            // Taking the normal part off twice reverses it, and 0.7 damps the whole: (100, 300)
            // becomes (70, -210).
            m_velocity = (m_velocity - normal * (2 * along)) * 0.7f;
            ++m_bounces;
            AddSound(CRootLayer::Get()->m_curObjects, "AmberBounce");
        }
        icon->Move(m_origin + RotateVec(m_offset, m_tilt));
        return;
    }
    if (!m_restSetUp) SetUpRest();
}

void FoundObject::SetUpRest() {
    // Set first, so the settings are read once even when they name no effect.
    m_restSetUp = true;
    CIniValue ini(kSettings, "FoundedObject");
    if (ini.GetInt("needPulsing", 0) == 1) {
        const float time = ini.GetFloat("scaleInTime", 0.2f);
        const float to = ini.GetFloat("scaleTo", 1.1f);
        const float from = ini.GetFloat("scaleFrom", 1.0f);
        m_icon->Run(ActRepeat(0, ActScale(m_icon, from, to, time, 0) + ActScale(m_icon, from, to, time, 0)));
        return;
    }
    const std::string fx = ini.GetString("fxPath", "");
    if (fx.empty()) return;
    m_restEffect = new CPraticleSystem(fx, false, 0);
    m_restEffectId = m_restEffect->GetId();
    m_icon->AddChild(m_restEffect, m_icon->GetChildCount());
}

void FoundObject::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    CLayer* icon = GetIcon();
    vec2 local;
    if (*handled || button == kRightButton || m_collected || !icon || !m_picture || !TryGlobalToLocal(pos, &local))
        return;
    const vec2 half = m_picture->GetSize() * 0.5f;
    const vec2 d = local - icon->GetPos();
    // The picture is anchored at its centre, so the hit box reaches half its size each way. A
    // bouncing icon can be caught too.
    if (std::fabs(d.x) > half.x || std::fabs(d.y) > half.y) return;

    icon->StopAllActions();
    m_collected = true;
    *handled = true;
    CRootLayer* root = CRootLayer::Get();
    // Moved over once this frame's walk of the top layer is done.
    root->Run(ActCallFunc(&FoundObject::MoveToHud, this, GetId()));
    AddSound(icon, "AmberTrail");
    if (m_restEffect && IChildable::IsAlive(m_restEffectId)) m_restEffect->Destroy();
    m_restEffect = nullptr;
}

// Called later from the root layer, hence the id: the object may have died since the click.
void FoundObject::MoveToHud(FoundObject* found, int foundId) {
    CLayer* hud = CRootLayer::Get()->m_curHud;
    if (!hud || !IChildable::IsAlive(foundId)) return;
    CLayer* icon = found->GetIcon();
    if (!icon) return;
    // Converted while the icon still belongs to the found object, whose space its position is in.
    const vec2 at = hud->NodeToLocal(found, icon->GetPos());
    hud->AddChild(icon, 0);
    icon->Move(at);
    found->m_lastHudPos = at;

    found->m_trail = new CPraticleSystem(found->IsAmber() ? "data/Particles/FlyAmber.pyro" : "data/Particles/FlyResource.pyro",
                                         true, 0);
    found->m_trailId = found->m_trail->GetId();
    found->m_trail->SetShift(at);
    hud->AddChild(found->m_trail, hud->GetChildIndex(icon));

    if (found->IsAmber()) {
        ObjectHooks().FlyAmberToSlot(icon);
        return;
    }
    std::string first;
    for (const auto& [name, count] : found->m_reward)
        if (count > 0) {
            first = name;
            break;
        }
    const std::vector<vec2> path = MakeFlyPath(at, ObjectHooks().GetFlyTarget(first), 2, 100.0f);
    // On the icon: a level cleared during the flight takes the credit with it.
    icon->Run(ActMoveSpline(icon, path, 3, 0, 500, 10) + ActCallFunc(&FoundObject::Arrive, found, foundId) +
              ActCallFunc(static_cast<IChildable*>(icon), &IChildable::Destroy));
}

void FoundObject::Arrive(FoundObject* found, int foundId) {
    if (!IChildable::IsAlive(foundId)) return;
    if (CLevel* level = CLevel::GetCurrent()) level->AddMoney(found->m_reward, nullptr);
}

// --- MakeFlyPath ---------------------------------------------------------------

std::vector<vec2> MakeFlyPath(vec2 from, vec2 to, int waves, float amplitude) {
    const vec2 delta = to - from;
    const float len = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // Leaves before the division by the length.
    if (len <= 0) return {from, to};
    const vec2 dir = delta * (1.0f / len);
    if (len < 250 || from.y <= amplitude || from.x <= amplitude) {
        amplitude = 0.2f * len;
        vec2 normal(-dir.y, dir.x);
        if (from.y < amplitude) normal = normal * -1.0f;
        // The side makes the arc bulge upwards whichever way it flies: from (300, 300) to (500,
        // 300) the control point is (400, 260). Near the top edge the normal was turned, so it
        // bulges down.
        const float side = to.x < from.x ? 1.0f : -1.0f;
        const vec2 control = from + dir * (len * 0.5f) + normal * (amplitude * side);
        return {from, control, to, to};
    }
    std::vector<vec2> points{from};
    const float angle = std::atan2(dir.y, dir.x);
    for (int i = 0; i <= 10; ++i) {
        const float s = len * float(i) / 10.0f;
        // The sine is zero at both ends and the wave fades with distance: at 800 long, amplitude
        // 100 and two half-waves, the sample at 160 lies about 64 aside.
        const float y = amplitude * std::exp(-s / (4 * amplitude)) * std::sin(float(waves) * kPi * s / len);
        points.push_back(from + RotateVec(vec2(s, y), angle));
    }
    points.push_back(to);
    return points;
}
