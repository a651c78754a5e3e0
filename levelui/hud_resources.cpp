// The HUD's stock, goal needs, resource slots, goal flights, quests and the
// hidden amber.

#include "levelui/hud.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/spline.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gameobjects/game_object.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "levelui/hud_internal.h"
#include "levelui/hud_level.h"

#include <cmath>
#include <cstdlib>

namespace {

// The background colour of a slot whose need is still open, set by UpdateResourceSlots.
// MarkSlotGoalCompleted fades from this colour to kNoTint.
const sColor4c kPendingTint(127, 127, 127, 2);
const sColor4c kNoTint(0, 0, 0, 2);
constexpr const char* kGold = "Gold";
constexpr const char* kGoalEffect = "data/Particles/GoalCompleted.pyro";
constexpr const char* kTickPicture = "data/Menu/HUD/goal_completed.png";

// The amount as the player reads it: with the language's thousands
// separator ("_" in the texts stands for a blank).
std::string AmountText(int count) {
    std::string digits = std::to_string(count);
    // Three characters or fewer hold no thousands group, so the translation lookup is skipped.
    if (digits.size() <= 3) return digits;
    std::string separator = WideToUtf8(CTranslation::Get().GetString("number_seperator"));
    if (separator == "_") separator = " ";
    return InsertDigitGroups(digits, separator);
}

// A wavy path for a found item: the ends doubled (so the spline starts and
// stops on them) and waves crests alternating across the straight line.
std::vector<vec2> FlyPath(vec2 from, vec2 to, int waves, float amplitude) {
    std::vector<vec2> points{from, from};
    const vec2 d = to - from;
    const float length = d.length();
    // The unit vector at right angles to the line. When both ends coincide it stays zero, which
    // avoids dividing by a zero length.
    const vec2 across = length > 0 ? vec2(-d.y / length, d.x / length) : vec2();
    float s = 1;
    for (int i = 1; i <= waves; ++i) {
        // Crests split the line into waves + 1 equal parts. With 2 waves and amplitude 100 they
        // stand at 1/3 and 2/3 of the way, 100 to one side and then 60 to the other.
        const float t = float(i) / float(waves + 1);
        points.push_back(from + d * t + across * (s * amplitude));
        s = -s;
        amplitude *= 0.6f;
    }
    points.push_back(to);
    points.push_back(to);
    return points;
}

void AddToRow(CAutoPlaceLayer* row, ITransformable* element, vec2 size) { row->AddChild(element, size, vec2(), 0); }

// A template because the quest rows mix char and unsigned short labels.
template <class Label>
vec2 LabelSize(Label* label) {
    return label->GetSize();
}

}  // namespace

// --- stock and goals ---------------------------------------------------------

void HUD::SetResources(const SMoney& amount) {
    // Zeroed rather than cleared: names missing from amount stay in the stock, so
    // UpdateResourceSlots, which walks the stock, also redraws their slots with 0.
    for (auto& entry : m_stock) entry.second = 0;
    for (const auto& entry : amount) m_stock[entry.first] = entry.second;
    UpdateResourceSlots();
}

void HUD::AddResources(const SMoney& amount) {
    m_stock += amount;
    UpdateResourceSlots();
}

// Returns whether the stock could pay. The slots are refreshed either way.
bool HUD::SubtractResources(const SMoney& amount) {
    const bool done = m_stock.TrySubtract(amount);
    UpdateResourceSlots();
    return done;
}

// Adds the amount and takes it back, so the counts end where they began. What matters is the
// names: BuildResourceSlots makes slots just for names found in m_stock, even at a count of 0.
void HUD::RegisterResources(const SMoney& amount) {
    m_stock += amount;
    m_stock.TrySubtract(amount);
}

// Draws nothing by itself; the new needs show at the next UpdateResourceSlots.
void HUD::SetGoals(const SMoney& goals) { m_goalNeeds = goals; }

// The object's middle in the HUD's own coordinates, used as the start of goal flights. A null
// object gives the zero point.
vec2 HUD::ObjectCentre(CGameObject* obj) {
    if (!obj) return vec2();
    return NodeToLocal(obj, vec2()) + obj->GetSize() * 0.5f;
}

// Takes a delivery into needs and stock, starts a flight for each goal it completes and tests for
// the win. Returns true when at least one flight started. Without a source object the flights
// start at the home object.
bool HUD::DeliverResources(const SMoney& amount, CGameObject* from) {
    if (!from) from = HomeObject();
    bool result = false;
    const vec2 fromCentre = ObjectCentre(from);
    for (const auto& entry : amount) {
        const int need = m_goalNeeds[entry.first];
        // Compared with the need before this delivery lowers it. With a need of 5, a delivery of 3
        // starts nothing and leaves 2; a further 2 then starts the flight and leaves 0, which the
        // first test skips from then on. Gold is left to the win test below.
        if (need != 0 && entry.second >= need && entry.first != kGold) {
            FlyGoalCompleted(entry.first, fromCentre);
            result = true;
        }
    }
    // Other needs shrink with each delivery, but the gold need is put back whole because it is
    // measured against the total stock. With a need of 100 and 80 in stock, a delivery of 20 meets
    // it, so the stock must be raised before the test.
    const int goldNeed = m_goalNeeds[kGold];
    m_goalNeeds = m_goalNeeds - amount;
    m_goalNeeds[kGold] = goldNeed;
    m_stock += amount;

    // The win needs a gold goal above 0, enough gold in stock, every quest done and no other need
    // left. m_goalsMet lets this happen once, although later deliveries still find the gold need
    // met.
    bool allMet = goldNeed > 0 && m_stock[kGold] >= goldNeed && !m_goalsMet;
    for (const SHudQuestEntry& quest : m_quests) allMet = allMet && quest.done;
    if (allMet) {
        // A copy with gold zeroed, since m_goalNeeds still carries the full gold need and would
        // not count as empty.
        SMoney rest = m_goalNeeds;
        rest[kGold] = 0;
        allMet = rest.IsEmpty();
    }
    if (allMet) {
        FlyGoalCompleted(kGold, fromCentre);
        result = true;
        m_goalsMet = true;
        CRootLayer* root = CRootLayer::Get();
        // Once the goals are met, the current objects take no more mouse input while the last
        // flights are under way.
        if (root && root->m_curObjects) root->m_curObjects->SetMouseEnable(false);
    }
    // Called after the delivery has been added, so triggers waiting for a count see the new stock.
    if (m_level) m_level->CheckDisasterTriggers(m_stock);
    UpdateResourceSlots();
    for (const auto& entry : amount) {
        auto slot = m_slots.find(entry.first);
        // Just the resources that changed and have a slot get the pulse: the icon grows to 1.5 and
        // returns to 1.
        if (entry.second == 0 || slot == m_slots.end() || !slot->second.icon) continue;
        CSelectableDrawTransform* icon = slot->second.icon;
        Run(ActScaleTo(icon, 1.5f, 0.1f, 0) + ActScaleTo(icon, 1.0f, 0.1f, 0));
    }
    if (AllGoalsComplete()) SetClockPaused(true);
    // One sound per delivery, however many goals it completed.
    if (result) hud::PlaySoundIn(this, "GoalDone", 0);
    return result;
}

// --- slots -------------------------------------------------------------------

void HUD::BuildResourceSlots() {
    CIniValue ini(hud::kInfoFile, "position");
    const vec2 iconPos = ini.GetPoint("resIcon", vec2());
    const vec2 textPos = ini.GetPoint("resText", vec2());
    const vec2 needPos = ini.GetPoint("resNeedText", vec2());
    const vec2 goldNeedPos = ini.GetPoint("resGoldNeedText", vec2());
    const std::string folder = hud::kFolder;

    for (int r = 0; r < CResource::GetCount(); ++r) {
        const std::string name = CResource(r).GetName();
        // Resources that already have a slot are passed over, so a repeated call adds slots just
        // for names that joined the stock since. Slots are added in CResource order, not in the
        // order of the stock.
        if (!m_stock.count(name) || m_slots.count(name)) continue;
        const bool gold = name == kGold;
        SSlot slot;
        slot.layer = new CLayer();
        slot.layer->SetName(name);

        slot.background = new CSelectableDrawObject(gold ? m_goldSlotPicture : m_slotPicture);
        slot.background->SetAnchor(vec2(0.5f, 0));
        slot.layer->AddChild(slot.background, 0);

        slot.icon = new CSelectableDrawTransform("data/ResIcons/SmallIcons/" + name + ".png");
        slot.icon->SetAnchor(vec2(0.5f, 0.5f));
        slot.icon->ITransformable::Move(iconPos);
        slot.layer->AddChild(slot.icon, 0);

        auto* needBg = new CDrawObjectChild(folder + (gold ? "goal_gold.png" : "goal.png"));
        // UpdateResourceSlots finds this picture by its name and shows it once the resource has a
        // need, so the name must match there.
        needBg->SetName("destBg");
        needBg->SetVisible(false);
        needBg->SetPos(gold ? goldNeedPos : needPos);
        slot.layer->AddChild(needBg, 0);

        slot.amount = new CTextLabelBM<char>(hud::kMediumFont, "", 0);
        slot.amount->SetPos(textPos);
        slot.layer->AddChild(slot.amount, 0);

        slot.need = new CTextLabelBM<char>(hud::kMediumFont, "", 0);
        slot.need->SetColor(247, 188, 61, 255);
        // Placed from the middle of the need picture, 2 to the left, so it has to follow the
        // picture's SetPos.
        slot.need->SetPos(needBg->GetPos() + needBg->GetSize() * 0.5f - vec2(2, 0));
        slot.layer->AddChild(slot.need, 0);

        const vec2 bg = slot.background->GetSize();
        m_resourceRow->AddChild(slot.layer, vec2(bg.x - 2, bg.y), vec2(0, bg.y / 2), 0);
        m_slots[name] = slot;
    }
}

void HUD::UpdateResourceSlots() {
    for (const auto& entry : m_stock) {
        auto it = m_slots.find(entry.first);
        // A stock entry without a slot is skipped entirely, including its tutorial event.
        if (it == m_slots.end()) continue;
        SSlot& slot = it->second;
        const std::string text = AmountText(entry.second);
        // Sent on each refresh for each resource with a slot, even when its count did not change.
        ObjectHooks().OnTutorialEvent(1, entry.first, std::to_string(int(entry.second)));
        auto need = m_goalNeeds.find(entry.first);
        slot.amount->SetText(text);
        // A need that has dropped to 0 leaves the last number and tint in place. They stay until
        // the goal flight lands and MarkSlotGoalCompleted puts the tick there.
        if (need != m_goalNeeds.end() && need->second != 0) {
            slot.need->SetText(AmountText(need->second));
            slot.background->SetSelectColor(kPendingTint);
            if (IChildable* bg = slot.layer->FindChild("destBg")) bg->SetVisible(true);
        }
    }
}

vec2 HUD::GetFlyTarget(const std::string& resource) {
    // An empty name asks for the amber's place, which comes from the ini file and not from a slot.
    if (resource.empty()) return CIniValue(hud::kInfoFile, "position").GetPoint("flyEmberPos", vec2());
    auto it = m_slots.find(resource);
    // A resource without a slot gives the zero point, not an error.
    if (it == m_slots.end() || !it->second.icon) return vec2();
    CSelectableDrawTransform* icon = it->second.icon;
    // The icon sits in a slot layer inside the row, so its middle goes through world coordinates
    // to reach the HUD's own.
    const vec2 world = icon->LocalToWorld(icon->CDrawObject::GetPos() + icon->GetSize() * 0.5f);
    return GlobalToLocal(world);
}

void HUD::ShowSlotBorder(CLayer* slot, vec2 pos, bool gold) {
    auto* effect = new CPraticleSystem(
        gold ? "data/Particles/GoldSlotBorder.pyro" : "data/Particles/ResourceSlotBorder.pyro", true, 0);
    effect->SetShift(pos + vec2(6, 0));
    slot->AddChild(effect, 3);
    // The flag is shared by all slots, so when several borders appear the sound comes with the
    // first one.
    if (!m_borderSoundPlayed) {
        m_borderSoundPlayed = true;
        hud::PlaySoundIn(slot, "GoalBorder", 0);
    }
}

// --- goal flights ------------------------------------------------------------

std::vector<vec2> HUD::BuildFlightPath(vec2 from, vec2 to, bool horizontal) {
    // Both ends are doubled for the spline, and the path first rises by 100, as y grows downwards.
    // Three crests of three points each follow, on alternating sides and each 0.6 times the last:
    // 130, -78, 46.8. That makes 14 points in all.
    std::vector<vec2> points{from, from, vec2(from.x, from.y - 100)};
    float a = 130;
    float s = 1;
    if (horizontal) {
        // Waves around the target's height, with the crests a third of the horizontal distance
        // apart.
        const float dx = std::fabs(from.x - to.x) / 3;
        const vec2 base(from.x, to.y);
        for (int j = 0; j < 3; ++j) {
            const vec2 b = base + vec2(float(j) * dx, 0);
            // The points beside a crest stand 20 nearer the middle line, which rounds it: 110,
            // 130, 110 for the first crest and -58, -78, -58 for the second.
            points.push_back(b + vec2(-20, s * a - s * 20));
            points.push_back(b + vec2(0, s * a));
            points.push_back(b + vec2(20, s * a - s * 20));
            s = -s;
            a *= 0.6f;
        }
    } else {
        // The same waves turned upright around the target's x. From y 600 to y 0 the step is 200,
        // so the crests stand at y 600, 400 and 200.
        const float dy = std::fabs(from.y - to.y) / 3;
        const vec2 base(to.x, from.y);
        for (int i = 0; i < 3; ++i) {
            const vec2 b = base + vec2(0, -dy * float(i));
            points.push_back(b + vec2(s * a - s * 10, 10));
            points.push_back(b + vec2(s * a, 0));
            points.push_back(b + vec2(s * a - s * 10, -10));
            s = -s;
            a *= 0.6f;
        }
    }
    points.push_back(to);
    points.push_back(to);
    return points;
}

namespace {

CAction FlyEffect(CPraticleSystem* effect, const std::vector<vec2>& points) {
    return CAction(new CActParticleShiftSpline(effect, points, 3, 10, 3.0f, 0));
}

}  // namespace

// Counts a flight up at its start; OnGoalFlightLanded counts it down. After landing come the
// sound, the tick and TryFinishLevel, in that order, so the finish test sees the lowered count and
// the marked slot.
void HUD::FlyGoalCompleted(const std::string& resource, vec2 from) {
    ++m_goalFlights;
    auto* effect = new CPraticleSystem(kGoalEffect, true, 0);
    if (CLayer* host = hud::Root(&CRootLayer::m_curHud)) host->AddChild(effect, 0);
    // Without a slot the flight ends where it began, but it still runs its landing steps and so
    // keeps the count balanced.
    vec2 target = from;
    auto it = m_slots.find(resource);
    if (it != m_slots.end()) target = GlobalToLocal(it->second.layer->LocalToWorld(it->second.need->GetPos()));
    Run(FlyEffect(effect, BuildFlightPath(from, target, false)) +
        ActCallFunc(this, &HUD::OnGoalFlightLanded, effect, effect->GetId()) +
        ActCallFunc(&hud::PlaySoundIn, static_cast<CLayer*>(this), "AmberInPlace", 0) +
        ActCallFunc(this, &HUD::MarkSlotGoalCompleted, resource) + ActCallFunc(this, &HUD::TryFinishLevel, false));
    // Without a root HUD layer the effect has no parent to own it, so it is destroyed here.
    if (!effect->GetParent()) effect->Destroy();
}

void HUD::OnGoalFlightLanded(CPraticleSystem* effect, int effectId) {
    // Lowered before the effect is looked at: the flight is over even when its effect is already
    // gone.
    --m_goalFlights;
    // The effect may have died out and removed itself already.
    if (IChildable::IsAlive(effectId)) effect->SetEmitStopped(true);
}

void HUD::MarkSlotGoalCompleted(const std::string& resource) {
    auto it = m_slots.find(resource);
    if (it == m_slots.end()) return;
    SSlot& slot = it->second;
    // The Gold goal is marked by its flight and again by the win: one tick.
    if (slot.layer->FindChild("tick")) return;
    Run(NewSelectColorModifier(slot.background, kPendingTint, kNoTint, 0.2f, 0, 0));
    // Stops what runs on the slot's own layer; the colour fades are run by the HUD.
    slot.layer->StopAllActions();
    Run(ActSelectColorTo(slot.icon, kNoTint, 0.3f, 0));
    auto* tick = new CDrawObjectChild(kTickPicture);
    tick->SetName("tick");
    tick->SetAnchor(vec2(0.5f, 0.5f));
    // The tick takes the place of the need's number, which is hidden but still gives the position
    // for the particles below.
    tick->MoveBy(slot.need->GetPos());
    slot.need->SetVisible(false);
    slot.layer->AddChild(tick, 0);
    auto* done = new CPraticleSystem("data/Particles/TaskDone.pyro", true, 0);
    done->Move(slot.need->GetPos());
    slot.layer->AddChild(done, 0);
}

// --- quests ------------------------------------------------------------------

CLayer* HUD::MakeQuestPanel(bool left) {
    // Half of the configured gap, so each panel keeps that distance from the middle of the screen.
    // With a width of 1024, a gap of 100 and a picture 300 wide, the left panel starts at 162 and
    // the right one at 562.
    const int xDelta = CIniValue(hud::kInfoFile, "position").GetInt("dopDestinationXDelta", 0) / 2;
    const vec2 screen = GetScreenSize();
    auto* panel = new CLayer();
    panel->SetName(left ? "quests left" : "quests right");
    AddChild(panel, 0);
    auto* picture = new CSelectableDrawObject("data/Menu/HUD/quest.png");
    picture->SetSelectColor(sColor4c(76, 76, 76, 2));
    panel->AddChild(picture, 0);
    const vec2 size = picture->GetSize();
    const vec2 at = left ? vec2(screen.x / 2 - float(xDelta) - size.x, screen.y)
                         : vec2(screen.x / 2 + float(xDelta), screen.y);
    // The panel starts just below the screen's bottom edge; the move at the end slides it up by
    // its own height.
    panel->Move(GlobalToLocal(at));
    auto* content = new CAutoPlaceLayer(0, CAutoPlaceLayer::kRow, 0);
    // Content() looks the row layer up by this name.
    content->SetName("content");
    content->Move(size.x / 2, size.y / 2 + 9);
    panel->AddChild(content, 0);
    Run(ActAcceler(ActMoveBy(panel, vec2(0, -size.y), 0.5f, 0, 0), 1.0f, 0.1f, 0));
    return panel;
}

namespace {

CAutoPlaceLayer* Content(CLayer* panel) {
    return panel ? dynamic_cast<CAutoPlaceLayer*>(panel->FindChild("content")) : nullptr;
}

// Turns the word between the percent signs of a quest text into amounts of the quest's object. The
// words do not follow the getters' names: "pay" reads the build cost and "build_cost" the order
// cost. An unknown word or a null object gives no amounts, and the row then shows its text alone.
SMoney PlaceholderAmounts(CGameObject* obj, const std::string& placeholder) {
    if (!obj) return SMoney();
    if (placeholder == "pay") return obj->GetBuildCost();
    if (placeholder == "profit") return obj->GetBaseProfit();
    if (placeholder == "build_cost") return obj->GetOrderCost();
    if (placeholder == "repair_cost") return obj->GetRepairCost();
    return SMoney();
}

}  // namespace

void HUD::FillQuestRow(SHudQuestEntry& entry, const std::string& text, bool crystal) {
    std::string placeholder;
    // Splits "Farm_dest %pay%" at positions 10 and 14 into the text "Farm_dest " and the
    // placeholder "pay". If the second sign is missing, everything after the first is the
    // placeholder. The stored text keeps its trailing blank; just the lookup key is trimmed.
    const size_t first = text.find('%');
    if (first != std::string::npos) {
        entry.text = text.substr(0, first);
        const size_t second = text.find('%', first + 1);
        placeholder = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    } else {
        entry.text = text;
    }
    CAutoPlaceLayer* row = entry.row;
    // The key stands before the placeholder, usually with a blank.
    std::string key = entry.text;
    while (!key.empty() && key.back() == ' ') key.pop_back();
    auto* label = new CTextLabelBMTrasform<unsigned short>(
        hud::kMediumFont, CTranslation::Get().GetString(key) + u" ", TEXT_ALIGN_CENTER);
    AddToRow(row, label, LabelSize(label));
    if (crystal) {
        // Starts as 0 of a fixed 3. m_crystalEntry keeps hold of the label so that the count can
        // be changed after the row is built.
        auto* count = new CTextLabelBMTrasform<unsigned short>(
            hud::kMediumFont, u"0 " + CTranslation::Get().GetString("collect_crystal_end_41") + u" 3",
            TEXT_ALIGN_CENTER);
        AddToRow(row, count, LabelSize(count));
        m_crystalEntry = count;
    } else {
        SMoney amounts = PlaceholderAmounts(entry.object, placeholder);
        // Walking CResource rather than the amounts fixes the order of the icons. Amounts below 1
        // get none.
        for (int r = 0; r < CResource::GetCount(); ++r) {
            const std::string name = CResource(r).GetName();
            auto it = amounts.find(name);
            if (it == amounts.end() || it->second < 1) continue;
            auto* icon = new CDrawObjectTransform("data/ResIcons/TinyIcons/" + name + ".png");
            icon->SetAnchor(vec2(0.5f, 0.5f));
            AddToRow(row, icon, icon->GetSize());
            auto* amount = new CTextLabelBMTrasform<char>(hud::kMediumFont, std::to_string(int(it->second)), 0);
            AddToRow(row, amount, LabelSize(amount));
        }
    }
    auto* last = new CTextLabelBMTrasform<char>(hud::kMediumFont, "", 0);
    AddToRow(row, last, LabelSize(last));
}

void HUD::AddDestination(CGameObject* object, int state, const std::string& text) {
    m_quests.push_back(SHudQuestEntry{object, state, nullptr, text, false});
    // The first quest opens the left panel, the second the right one, and later ones join the
    // right. ShowDestinationTick and SetDestinationDone choose the panel from the index by the
    // same rule, so the three must change together.
    if (!m_questPanelLeft) m_questPanelLeft = MakeQuestPanel(true);
    else if (!m_questPanelRight) m_questPanelRight = MakeQuestPanel(false);
    CAutoPlaceLayer* content = Content(m_questPanelRight ? m_questPanelRight : m_questPanelLeft);
    SHudQuestEntry& entry = m_quests.back();
    entry.row = new CAutoPlaceLayer(0, CAutoPlaceLayer::kRow, 0);
    FillQuestRow(entry, text, false);
    // The row must be filled before this call, because its measured length and thickness are
    // passed on.
    content->AddChild(entry.row, vec2(entry.row->GetLength(), entry.row->GetThickness()), vec2(), 0);
    if (!m_questPanelRight) entry.row->MoveBy(5, 0);
}

void HUD::AddCrystalDestination(CGameObject* object, int state, const std::string& text) {
    (void)state;
    // Three calls stand for one quest: the call at -3 creates the entry, and two more bring the
    // count to 0. The entry keeps the first call's object and always waits for state 9, whatever
    // state was passed in.
    if (m_crystalCount == -3) {
        m_quests.push_back(SHudQuestEntry{object, 9, nullptr, text, false});
        if (!m_questPanelLeft) m_questPanelLeft = MakeQuestPanel(true);
        SHudQuestEntry& entry = m_quests.back();
        entry.row = new CAutoPlaceLayer(0, CAutoPlaceLayer::kRow, 0);
        FillQuestRow(entry, text, true);
        Content(m_questPanelLeft)
            ->AddChild(entry.row, vec2(entry.row->GetLength(), entry.row->GetThickness()), vec2(), 0);
        if (!m_questPanelRight) entry.row->MoveBy(5, 0);
    }
    ++m_crystalCount;
}

bool HUD::OnObjectState(CGameObject* object, int state) {
    // The first open entry: a state reached again must not fly a second
    // time, and a second quest on the same state must still be reachable.
    int index = -1;
    for (size_t i = 0; i < m_quests.size(); ++i)
        if (!m_quests[i].done && m_quests[i].object == object && m_quests[i].state == state) {
            index = int(i);
            break;
        }
    // No open quest waits for this object in this state, so nothing changes.
    if (index < 0) return false;
    CompleteQuest(index);
    return true;
}

void HUD::CompleteQuest(int index) {
    SHudQuestEntry& entry = m_quests[size_t(index)];
    // Set before anything else, so the same state cannot start a second flight and
    // AllGoalsComplete below already counts this quest.
    entry.done = true;
    auto* effect = new CPraticleSystem(kGoalEffect, true, 0);
    ++m_goalFlights;
    if (CLayer* host = hud::Root(&CRootLayer::m_curHud)) host->AddChild(effect, 0);
    const vec2 from = ObjectCentre(entry.object);
    vec2 target = from;
    // The row is centred on its position, so half its length to the left is its left edge: x 200
    // and length 120 give 140. A quest without a placed row keeps the flight at its object.
    if (entry.row && entry.row->GetParent())
        target = NodeToLocal(entry.row->GetParent(), entry.row->GetPos() - vec2(entry.row->GetLength() / 2, 0));
    // The clock stops when the last goal is reached, not when its flight lands.
    if (AllGoalsComplete()) SetClockPaused(true);
    Run(FlyEffect(effect, BuildFlightPath(from, target, true)) + ActCallFunc(this, &HUD::OnGoalFlightLanded, effect, effect->GetId()) +
        ActCallFunc(this, &HUD::ShowDestinationTick, index) + ActCallFunc(this, &HUD::TryFinishLevel, false));
    if (!effect->GetParent()) effect->Destroy();
    hud::PlaySoundIn(this, "GoalDone", 0);
}

void HUD::ShowDestinationTick(int index) {
    // Runs after the flight has landed, so the index is checked against the list as it is by then.
    if (index < 0 || size_t(index) >= m_quests.size()) return;
    SHudQuestEntry& entry = m_quests[size_t(index)];
    CLayer* panel = index == 0 || !m_questPanelRight ? m_questPanelLeft : m_questPanelRight;
    if (!panel || !entry.row || !entry.row->GetParent()) return;
    auto* tick = new CDrawObjectTransform(kTickPicture);
    tick->SetName("tick");
    tick->SetAnchor(vec2(0.5f, 0.5f));
    // Puts the tick left of the row, overlapping it by 3. For a row at x 200 with length 120 and a
    // tick 30 wide, the centre is 200 - 75 + 3 = 128, so the tick reaches 143 and the row starts
    // at 140.
    const vec2 rowLeft =
        entry.row->GetPos() - vec2(entry.row->GetLength() / 2 + tick->GetSize().x / 2, 0);
    tick->ITransformable::Move(panel->NodeToLocal(entry.row->GetParent(), rowLeft) + vec2(3, 0));
    // Starts invisible, then fades in while it pops up to size.
    tick->SetOpacity(0);
    panel->AddChild(tick, 0);
    Run((ActScale(tick, 0.8f, 1.3f, 0.15f, 0) + ActScaleTo(tick, 1.0f, 0.08f, 0)) | ActOpacityTo(tick, 1.0f, 0.1f, 0, 0));
}

void HUD::SetDestinationDone(int index, bool done) {
    if (index < 0 || size_t(index) >= m_quests.size()) return;
    SHudQuestEntry& entry = m_quests[size_t(index)];
    // Setting the same value again does nothing, so no second flight or tick comes from a repeated
    // call.
    if (entry.done == done) return;
    if (done) {
        CompleteQuest(index);
        return;
    }
    // Open again, so OnObjectState can match this quest once more.
    entry.done = false;
    CLayer* panel = index == 0 || !m_questPanelRight ? m_questPanelLeft : m_questPanelRight;
    if (panel) {
        if (auto* tick = dynamic_cast<CDrawObjectTransform*>(panel->FindChild("tick")))
            Run(ActScaleTo(tick, 0.0f, 0.1f, 0) + ActCallFunc(static_cast<IChildable*>(tick), &IChildable::Destroy));
    }
    if (!entry.row) return;
    // The reopened row is rebuilt with fixed contents, the bridge text and 10 stone, whatever it
    // showed before. entry.text is untouched, so GetDestinationText still returns the earlier
    // text.
    entry.row->RemoveAllChildren();
    auto* label = new CTextLabelBMTrasform<unsigned short>(
        hud::kMediumFont, CTranslation::Get().GetString("Caravan_dest_build_bridge") + u" ", TEXT_ALIGN_CENTER);
    AddToRow(entry.row, label, LabelSize(label));
    auto* icon = new CDrawObjectTransform("data/ResIcons/TinyIcons/stone.png");
    icon->SetAnchor(vec2(0.5f, 0.5f));
    AddToRow(entry.row, icon, icon->GetSize());
    auto* amount = new CTextLabelBMTrasform<char>(hud::kMediumFont, "10", 0);
    AddToRow(entry.row, amount, LabelSize(amount));
}

std::string HUD::GetDestinationText(unsigned index) const {
    return index < m_quests.size() ? m_quests[index].text : std::string();
}

// --- hidden objects and amber ------------------------------------------------

void HUD::OnHiddenObjectFound(CGameObject* obj) {
    (void)obj;
    ++m_hiddenFound;
    m_hiddenCountLabel->SetText(std::to_string(m_hiddenFound));
}

void HUD::FlyAmberToSlot(CLayer* icon) {
    // Set at the start of the flight, so the amber counts as found before its slot appears.
    m_amberFound = true;
    if (!icon) {
        CreateAmberSlot();
        return;
    }
    const std::vector<vec2> path = FlyPath(icon->GetPos(), GetFlyTarget(""), 2, 100);
    CLayer* host = hud::Root(&CRootLayer::m_curHud);
    // The slot is made before the flying icon is destroyed, so the amber does not vanish in
    // between. The action is kept in m_amberFlight so that RemoveHiddenAmber can stop it.
    m_amberFlight = ActMoveSpline(icon, path, 3, 0, 500, 10) + ActCallFunc(this, &HUD::CreateAmberSlot) +
                    ActCallFunc(static_cast<IChildable*>(icon), &IChildable::Destroy);
    if (host) host->Run(m_amberFlight);
    else Run(m_amberFlight);
}

void HUD::CreateAmberSlot() {
    // Allows one slot at a time. The id is tested rather than the pointer, which may outlive the
    // slot.
    if (IChildable::IsAlive(m_amberSlotId)) return;
    auto* slot = new CDrawObjectTransform("data/Menu/HUD/amber_slot.png");
    slot->SetName("amber slot");
    slot->SetAnchor(vec2(0.5f, 0.5f));
    slot->ITransformable::Move(GetFlyTarget(""));
    CLayer* host = hud::Root(&CRootLayer::m_curHud);
    (host ? host : this)->AddChild(slot, 0);
    Run(ActScaleTo(slot, 1.3f, 0.1f, 0) + ActScaleTo(slot, 1.0f, 0.1f, 0));
    m_amberSlot = slot;
    m_amberSlotId = slot->GetId();
}

void HUD::RemoveHiddenAmber() {
    // Stopped first: a flight still under way would call CreateAmberSlot on landing and bring the
    // slot back.
    m_amberFlight.Stop();
    if (IChildable::IsAlive(m_amberSlotId)) m_amberSlot->Destroy();
    m_amberSlot = nullptr;
    m_amberSlotId = 0;
    m_amberFound = false;
}
