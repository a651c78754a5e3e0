/*
 * Plays a level by clicks and reports whether it was won. EnterLevel goes from the campaign map to
 * StartLoadedLevel, which sets m_level and empties the remembered points, so one of them has to
 * run before Play or PlayUntil. After that each Turn does at most one thing: it handles a market
 * screen, a tutorial step or a find, or else places an order when the workers are home. Orders are
 * chosen by the goods the home still asks for and the chain of makers behind them, and FindHit
 * turns the chosen object into a point to click.
 */
#include "tests/game/campaign/level_player.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "frontend/comics.h"
#include "frontend/game_map.h"
#include "frontend/level_start.h"
#include "gameobjects/back_object.h"
#include "gameobjects/factory.h"
#include "gameobjects/game_object.h"
#include "gameobjects/hidden_object.h"
#include "gameobjects/level.h"
#include "gameobjects/market_object.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/worker.h"
#include "gui/button.h"
#include "levelui/end_level_menu.h"
#include "levelui/hud.h"
#include "levelui/market_menu.h"
#include "levelui/start_goals.h"
#include "levelui/try_again_menu.h"
#include "levelui/tutorial.h"
#include "levelui/tutorial_view.h"
#include "tests/game/campaign/game_driver.h"

namespace {

constexpr float kScreenW = 1366, kScreenH = 768;
// The band of the screen the scan looks at: below the HUD's top bar and
// above its bottom edge, whose panels take the clicks there.
constexpr float kTop = 96, kBottom = 700, kStep = 6;
// Game time between two turns of the player.
constexpr float kTurn = 0.25f;
// Steps of game time while the player waits between turns.
constexpr float kPlayStep = 1.0f / 20;

std::string MoneyText(const SMoney& money) {
    std::string text;
    for (const auto& [name, count] : money) {
        if (count == 0) continue;
        text += (text.empty() ? "" : " ") + name + "=" + std::to_string(count);
    }
    return text.empty() ? "nothing" : text;
}

// What an order on the object asks at most: a workshop's full batch.
SMoney FullPrice(CGameObject* object) {
    auto* factory = dynamic_cast<CFactory*>(object);
    // A unit cost of 2 wood and a batch of 3 makes 6 wood. An unbuilt or broken workshop is priced
    // by GetCost, like any other object.
    if (factory && factory->IsBuilt() && !factory->IsBroken()) return factory->GetUnitCost() * factory->GetBatchSize();
    return object->GetCost();
}

bool TakesClicks(CGameObject* object) {
    return !dynamic_cast<CBackObject*>(object) && object->IsLive() && object->IsVisible();
}

}  // namespace

// Looks for a point where this object answers and no other does, over a grid of 226 by 101 points.
// On failure the output point is not written and m_lastMiss holds the reason for the failure
// texts.
bool CLevelPlayer::FindHit(CGameObject* object, vec2* at) {
    const std::pair<int, int> key(object->GetId(), object->GetState());
    auto it = m_hits.find(key);
    // A remembered point belongs to one object in one state, and it is reused while the object
    // itself still answers there.
    if (it != m_hits.end() && object->HitTest(it->second)) {
        *at = it->second;
        return true;
    }
    // Centre first: a point inside the picture, nearest its middle, that
    // nothing else covers.
    std::vector<vec2> points;
    for (float y = kTop; y < kBottom; y += kStep)
        for (float x = kStep; x < kScreenW - kStep; x += kStep)
            if (object->HitTest(vec2(x, y))) points.push_back(vec2(x, y));
    if (points.empty()) {
        m_lastMiss = "no point of the screen hits it";
        return false;
    }
    // The mean of the points may lie outside a hollow or bent picture, so it is only a mark to
    // measure from, and the click goes to one of the points themselves.
    vec2 centre;
    for (vec2 p : points) centre += p;
    centre = centre * (1.0f / float(points.size()));
    bool found = false;
    float best = 0;
    for (vec2 p : points) {
        const float d = (p - centre).x * (p - centre).x + (p - centre).y * (p - centre).y;
        // The cheap test comes first: a point no nearer than the best needs no cover check against
        // the level's objects. Equal distances keep the earlier point, and found guards the first
        // pass, when best is still 0.
        if (found && d >= best) continue;
        bool alone = true;
        for (CGameObject* other : m_level->GetObjects())
            if (other != object && TakesClicks(other) && other->HitTest(p)) alone = false;
        if (!alone) continue;
        found = true;
        best = d;
        *at = p;
    }
    // Only a success is remembered; a covered object is scanned afresh next time, when the cover
    // may be gone.
    if (found) m_hits[key] = *at;
    if (!found) {
        std::string others;
        for (CGameObject* other : m_level->GetObjects())
            if (other != object && TakesClicks(other) && other->HitTest(points[0])) others += " " + other->GetObjectName();
        m_lastMiss = std::to_string(points.size()) + " points hit, covered by" + others;
    }
    return found;
}

// Finds a spot where no object answers, for clicks that must not become orders. The scan starts at
// (683, 680), the middle of the screen near its lower edge, and goes rightwards, then up row by
// row.
vec2 CLevelPlayer::OpenGround() {
    CLevel* level = m_level ? m_level : CLevel::GetCurrent();
    for (float y = kBottom - 20; y > kTop + 100; y -= 23)
        for (float x = kScreenW / 2; x < kScreenW - 200; x += 37) {
            bool free = true;
            for (CGameObject* object : level->GetObjects())
                if (TakesClicks(object) && object->HitTest(vec2(x, y))) free = false;
            if (free) return vec2(x, y);
        }
    throw SStepFailure("no open ground to click on level " + level->GetName() + "; " + m_game.Where());
}

void CLevelPlayer::EnterLevel(int levelNumber) {
    const std::string where = "the campaign map (level " + std::to_string(levelNumber) + ")";
    CGameMap* map = nullptr;
    m_game.WaitFor(where, 20, [&] {
        map = m_game.FindScreen<CGameMap>();
        return map && TakesInput(map);
    });
    SDot* dot = map->GetDot(levelNumber);
    if (!dot) throw SStepFailure("no dot on " + where + "; " + m_game.Where());
    if (!map->IsDotOpen(levelNumber)) throw SStepFailure("the dot is not open on " + where);
    m_game.WaitFor("the dot on " + where + " to take clicks", 10, [&] { return TakesInput(dot); });
    m_game.Click(dot->LocalToWorld(vec2()));
    m_game.Run(0.7f);    // a second click there would be a double click
    if (!dot->IsCurrent()) throw SStepFailure("the click on the dot did not select it on " + where);
    m_game.ClickButton(map, "btnPlay", where);

    // The first level's comic: its pages turned by clicks.
    if (levelNumber == 1) {
        CComics* comics = nullptr;
        m_game.WaitFor("the first level's comic", 10, [&] { return (comics = m_game.FindScreen<CComics>()) != nullptr; });
        // The comic goes away at its end, so the loop asks by id and uses the pointer only after
        // IsAlive has answered.
        const int id = comics->GetId();
        m_game.WaitFor("the comic to take clicks", 10, [&] { return TakesInput(comics); });
        int turns = 0;
        while (IChildable::IsAlive(id)) {
            // This counts passes of about a second, with or without a click, so a comic that never
            // lets itself be advanced ends in a failure as well.
            if (++turns > 40) throw SStepFailure("the comic does not end after 40 clicks; " + m_game.Where());
            if (comics->CanAdvance() && !comics->IsEnding()) m_game.Click(vec2(kScreenW / 2, kScreenH / 2));
            m_game.Run(1.0f);
        }
    }
    StartLoadedLevel("level " + std::to_string(levelNumber), true);
}

void CLevelPlayer::StartLoadedLevel(const std::string& where, bool panel) {
    if (panel) PressStartPanel(where);

    CBeginGoalsMenu* goals = nullptr;
    m_game.WaitFor("the goals scroll of " + where, 20, [&] { return (goals = m_game.FindScreen<CBeginGoalsMenu>()) != nullptr; });
    m_game.ClickButton(goals, "play", "the goals scroll of " + where);
    const int id = goals->GetId();
    m_game.WaitFor("the goals scroll of " + where + " to close", 10, [&] { return !IChildable::IsAlive(id); });

    // Remembered points and the turn position belong to the previous level's objects, so they are
    // reset before play. OpenGround prefers m_level to the current level, so m_level has to be set
    // before the start click.
    m_level = CLevel::GetCurrent();
    m_hits.clear();
    m_refused.clear();
    m_next = 0;
    HUD* hud = HUD::Get();
    m_game.WaitFor("the HUD of " + where + " to wait for the first click", 10, [&] { return hud->IsWaitingForClick(); });
    m_game.Click(OpenGround());
    if (hud->IsWaitingForClick()) throw SStepFailure("the HUD of " + where + " did not take the start click");
}

void CLevelPlayer::PressStartPanel(const std::string& where) {
    Presser* panel = nullptr;
    m_game.WaitFor("the start panel of " + where + " to be ready", 60, [&] {
        panel = m_game.FindScreen<Presser>();
        return panel && panel->IsReady() && TakesInput(panel);
    });
    m_game.Run(0.5f);
    m_game.Click(vec2(kScreenW / 2, kScreenH / 2));
}

// True for a win, false for a loss; a level still undecided after maxSeconds throws. With idle set
// nothing is clicked and time runs in 0.1 s steps, leaving the level to decide itself.
bool CLevelPlayer::Play(float maxSeconds, bool idle) {
    HUD* hud = HUD::Get();
    const float start = m_game.GetTime();
    while (!hud->IsDecided()) {
        if (m_game.GetTime() - start > maxSeconds)
            throw SStepFailure("level " + m_level->GetName() + " not decided after " + std::to_string(int(maxSeconds)) +
                               " s: " + Describe() + "; " + m_game.Where());
        if (idle)
            m_game.Run(1.0f, 0.1f);
        else
            Turn();
    }
    // A won level ends in its end scroll, a lost one in the try-again screen.
    // A tutorial step still showing holds the end back until it is closed.
    const float decided = m_game.GetTime();
    for (;;) {
        if (m_game.FindScreen<CEndLevelMenu>()) return true;
        if (m_game.FindScreen<CTryAgainMenu>()) return false;
        if (m_game.GetTime() - decided > 30)
            throw SStepFailure("waited 30 s for the end scroll or the try-again screen of " + m_level->GetName() +
                               ": " + Describe() + "; " + m_game.Where());
        if (!idle) FollowTutorial();
        m_game.Run(kTurn);
    }
}

// Unlike Play, it answers false when time runs out or the level is decided first. The stop
// condition is asked before either, so a turn that brings about both still answers true.
bool CLevelPlayer::PlayUntil(float maxSeconds, const std::function<bool()>& stop) {
    HUD* hud = HUD::Get();
    const float start = m_game.GetTime();
    while (!stop()) {
        if (hud->IsDecided() || m_game.GetTime() - start > maxSeconds) return false;
        Turn();
    }
    return true;
}

void CLevelPlayer::Turn() {
    // The order is the priority: a market screen or tutorial step comes before finds and orders,
    // and the first action that clicks ends the chain. m_clicks goes up once a turn, even when the
    // market screen took several clicks.
    if (HandleMarketScreen() || FollowTutorial() || CollectFinds() ||
        (WorkersHome() && (RepairOrCollect() || ClickNextObject())))
        ++m_clicks;
    m_game.Run(kTurn, kPlayStep);
}

bool CLevelPlayer::HandleMarketScreen() {
    auto* market = m_game.FindScreen<CMarketMenu>();
    if (!market || !TakesInput(market) || !TakesInput(market->GetCancelButton())) return false;
    // The flag also makes WouldTakeOrder refuse markets from then on. StartLoadedLevel leaves it
    // set, so the goods are tried once and not once a level.
    if (!m_sawMarket) {
        // Once: a unit of the player's goods onto the table and back off
        // it, then the screen closes without a deal.
        m_sawMarket = true;
        m_game.Run(1.0f);
        if (!market->GetSellItems().empty() && TakesInput(market->GetSellItems().front()->GetButton())) {
            m_game.ClickButton(market->GetSellItems().front()->GetButton(), "the market screen's first good");
            m_game.Run(0.5f);
            if (!market->GetSellTable().empty() && TakesInput(market->GetSellTable().front()->GetButton()))
                m_game.ClickButton(market->GetSellTable().front()->GetButton(), "the good on the market's table");
            m_game.Run(0.5f);
        }
    }
    m_game.ClickButton(market->GetCancelButton(), "the market screen's cancel button");
    return true;
}

bool CLevelPlayer::FollowTutorial() {
    CTutorial* step = CTutorialManager::Get()->GetCurrent();
    if (!step || !step->IsShown()) return false;
    const STutorialEvent close = step->GetActiveCondition();
    if (close.m_kind != 0 || !close.m_state.empty()) {
        // It closes by itself (after its time, on a state or an amount):
        // the clicks it would swallow wait.
        return false;
    }
    // A click anywhere closes a dialog or a step without a hole; a hole
    // wants the click on the object it shows.
    const bool inHole = step->GetType() != kTutorialDialog && step->GetFadeHole() &&
                        step->GetFadeHole()->GetHoleCount() > 0 && !step->GetTargetName().empty();
    // Any click closes the step here, and open ground keeps that click from placing an order as
    // well.
    if (close.m_object.empty() && !inHole) {
        m_game.Click(OpenGround());
        return true;
    }
    const std::string target = close.m_object.empty() ? step->GetTargetName() : close.m_object;
    CGameObject* object = m_level->FindObject(target.c_str());
    vec2 at;
    if (!object) m_lastMiss = "no such object in " + m_level->GetName();
    // FindHit leaves its reason in m_lastMiss and the line above does so for a missing object, so
    // the message has one in both cases.
    if (!object || !FindHit(object, &at))
        throw SStepFailure("the tutorial step \"" + step->GetName() + "\" points at " + target +
                           ", which has no free point on the screen (" + m_lastMiss + "); " + m_game.Where());
    m_game.Click(at);
    return true;
}

bool CLevelPlayer::CollectFinds() {
    auto* found = static_cast<FoundObject*>(m_game.FindNode([](IChildable* n) {
        auto* f = dynamic_cast<FoundObject*>(n);
        return f && f->IsResting() && !f->IsCollected() && f->GetIcon();
    }));
    if (!found) return false;
    m_game.Click(found->GetIcon()->LocalToWorld(vec2()));
    // Click has run three frames by now, so IsCollected can show whether the click on the icon
    // worked; if not, the object's own origin is tried.
    if (!found->IsCollected()) m_game.Click(found->LocalToWorld(vec2()));
    return true;
}

bool CLevelPlayer::WouldTakeOrder(CGameObject* object) {
    if (!TakesClicks(object)) return false;
    if (auto* hidden = dynamic_cast<CHiddenObject*>(object)) return !hidden->IsFound();
    if (m_sawMarket && dynamic_cast<CMarketObject*>(object)) return false;
    // Crates are fetched once they are filled (with the pickups).
    if (dynamic_cast<CFactoryResOutObj*>(object)) return false;
    return Reachable(object) && Worthwhile(object, object->GetCost());
}

bool CLevelPlayer::Reachable(CGameObject* object) {
    if (!TakesClicks(object)) return false;
    if (object->IsBusy() || object->IsOrderPlaced() || !object->IsAvailable()) return false;
    // Scenery without workers takes no orders.
    if (object->GetRequiredWorkers().empty()) return false;
    const SMoney cost = object->GetCost();
    if (!(*m_level->GetMoney() >= cost)) return false;
    // PlaceOrder serves as a question here, with both flags false and only its result used, as in
    // Priority and Describe.
    return m_level->PlaceOrder(object, &cost, false, false) == CLevel::kRouteFound;
}

bool CLevelPlayer::WorkersHome() const {
    // While a tutorial leads, its steps set the pace: they wait for the
    // goods they name one at a time.
    for (CTutorial* step : CTutorialManager::Get()->GetTutorials())
        if (!step->IsDone()) return true;
    // Once the tutorials are done, one worker still out holds back the object clicks in Turn;
    // market screens and finds are handled regardless.
    for (CWorker* worker : m_level->GetWorkers())
        if (!worker->IsFree()) return false;
    return true;
}

bool CLevelPlayer::RepairOrCollect() {
    // Two passes over the objects, so a broken workshop anywhere in the list comes before ready
    // goods. Worthwhile is not asked, so a repair the purse can pay is made even with goods the
    // goals want.
    for (const bool repair : {true, false})
        for (CGameObject* object : m_level->GetObjects()) {
            auto* factory = dynamic_cast<CFactory*>(object);
            auto* crates = dynamic_cast<CFactoryResOutObj*>(object);
            const bool wanted = repair ? factory && factory->IsBroken()
                                       : (factory && factory->GetReady() > 0) || (crates && crates->IsComplete());
            if (!wanted) continue;
            vec2 at;
            if (!Reachable(object) || !FindHit(object, &at)) continue;
            m_game.Click(at);
            return true;
        }
    return false;
}

bool CLevelPlayer::Worthwhile(CGameObject* object, const SMoney& cost) {
    // The home takes the goods of the goals; an open destination is a goal.
    if (object == m_level->GetHomeObject()) return true;
    HUD* hud = HUD::Get();
    for (const SHudQuestEntry& quest : hud->GetQuests())
        if (quest.object == object && !quest.done) return true;
    // A price the purse pays without dipping into what the goals still
    // ask is always fine.
    // The goals are what the home asks for (the HUD's needs shrink as the
    // purse fills).
    const SMoney goals = m_level->GetHomeObject()->GetCost();
    const SMoney& purse = *m_level->GetMoney();
    bool spendsGoals = false;
    // What the goals ask for stays in the purse: with 10 wood held and 6 in the goals, a price of
    // 4 leaves 6 and passes, while a price of 5 leaves 5 and does not. Goods outside the goals
    // count as 0 needed.
    for (const auto& [name, count] : cost) {
        auto goal = goals.find(name);
        auto have = purse.find(name);
        const int needed = goal == goals.end() ? 0 : int(goal->second);
        const int held = have == purse.end() ? 0 : int(have->second);
        if (int(count) > 0 && held - int(count) < needed) spendsGoals = true;
    }
    if (!spendsGoals) return true;
    // Otherwise only for what makes a good the goals still lack.
    for (const auto& [name, count] : object->GetBaseProfit()) {
        // A good is lacking when the purse holds less than the goals ask, say 4 of 6, or does not
        // list it at all.
        auto goal = goals.find(name);
        auto have = purse.find(name);
        if (int(count) > 0 && goal != goals.end() && (have == purse.end() || have->second < goal->second)) return true;
    }
    return false;
}

// Maps each good worth having to its distance from the goals: 0 for what the home still lacks, 1
// for what a maker of such a good lacks for its full price, and so on. If bread is lacking, its
// maker lacks flour and the maker of flour lacks grain, the result is bread 0, flour 1, grain 2.
std::map<std::string, int> CLevelPlayer::WantedGoods() {
    const SMoney& purse = *m_level->GetMoney();
    const SMoney goals = m_level->GetHomeObject()->GetCost();
    std::map<std::string, int> depth;
    for (const auto& [name, count] : purse.GetShortfall(goals))
        if (int(count) > 0) depth[name] = 0;
    // Down the chain: the goods of the price of each maker of a wanted good.
    for (bool grew = true; grew;) {
        // Passes repeat until one adds nothing, since a maker early in the list may make a good
        // that is entered later. A good is entered once and its number stays, so the loop ends
        // even when makers need each other's goods.
        grew = false;
        for (CGameObject* maker : m_level->GetObjects()) {
            if (!TakesClicks(maker) || maker->GetRequiredWorkers().empty()) continue;
            int makes = -1;
            for (const auto& [name, count] : maker->GetBaseProfit()) {
                auto it = depth.find(name);
                if (int(count) > 0 && it != depth.end() && (makes < 0 || it->second < makes)) makes = it->second;
            }
            if (makes < 0) continue;
            for (const auto& [name, count] : purse.GetShortfall(FullPrice(maker))) {
                if (int(count) <= 0 || depth.count(name)) continue;
                depth[name] = makes + 1;
                grew = true;
            }
        }
    }
    return depth;
}

// True while another candidate yields something the full batch lacks. Once none does, the workshop
// may be clicked with what it can pay for, so a batch that cannot be filled does not hold it up.
bool CLevelPlayer::ShortBatch(CGameObject* object, const std::vector<CGameObject*>& candidates) {
    if (!dynamic_cast<CFactory*>(object)) return false;
    const SMoney missing = m_level->GetMoney()->GetShortfall(FullPrice(object));
    for (CGameObject* other : candidates)
        for (const auto& [name, count] : other->GetBaseProfit()) {
            auto lack = missing.find(name);
            if (other != object && int(count) > 0 && lack != missing.end() && int(lack->second) > 0) return true;
        }
    return false;
}

// The first test that fits decides, so a hidden object stays at 10 even if it is also a
// destination. The values run from 100 for the home down to 5 for objects that serve no goal; they
// stay above 0, the value ClickNextObject starts from, so a lone candidate with a free point can
// win.
int CLevelPlayer::Priority(CGameObject* object, const std::map<std::string, int>& wanted) {
    const SMoney goals = m_level->GetHomeObject()->GetCost();
    // The nearest link of the chain the object makes a good of; -1: none.
    auto makes = [&](CGameObject* o) {
        int nearest = -1;
        for (const auto& [name, count] : o->GetBaseProfit()) {
            auto it = wanted.find(name);
            if (int(count) > 0 && it != wanted.end() && (nearest < 0 || it->second < nearest)) nearest = it->second;
        }
        return nearest;
    };
    if (object == m_level->GetHomeObject()) return 100;
    if (dynamic_cast<CHiddenObject*>(object)) return 10;
    // A market not yet visited is looked at once, before the goals are met.
    if (dynamic_cast<CMarketObject*>(object)) return 70;
    for (const SHudQuestEntry& quest : HUD::Get()->GetQuests())
        if (quest.object == object && !quest.done) return 60;
    // Link 0 is a good the goals lack and gets 50. Further links get 31 - link, so 30, 29 and so
    // on, but no less than 21, which keeps the chain between the path blockers at 40 and the goal
    // goods already held at 20.
    const int link = makes(object);
    if (link == 0) return 50;
    // The way to a maker of a wanted good that a rock or a broken bridge
    // closes.
    if (object->BlocksPath())
        for (CGameObject* maker : m_level->GetObjects()) {
            if (maker == object || !TakesClicks(maker) || maker->GetRequiredWorkers().empty() || makes(maker) < 0)
                continue;
            const SMoney price = maker->GetCost();
            // Which obstacle closes the way is not worked out: an object that blocks a path gets
            // 40 as long as some maker of a wanted good reports a blocked way.
            if (m_level->PlaceOrder(maker, &price, false, false) == CLevel::kWayBlocked) return 40;
        }
    // Nearer links of the chain first: their goods are the ones the next
    // order waits for.
    if (link > 0) return std::max(21, 31 - link);
    for (const auto& [name, count] : object->GetBaseProfit())
        if (int(count) > 0 && goals.find(name) != goals.end()) return 20;
    return 5;
}

// Candidates and wanted goods are worked out once, then the objects are walked in a ring from
// m_next. The first one met wins a tie and the next walk starts behind it, so objects of equal
// priority take turns.
bool CLevelPlayer::ClickNextObject() {
    const std::vector<CGameObject*>& objects = m_level->GetObjects();
    std::vector<CGameObject*> candidates;
    for (CGameObject* object : objects)
        if (WouldTakeOrder(object)) candidates.push_back(object);
    const std::map<std::string, int> wanted = WantedGoods();
    CGameObject* best = nullptr;
    int bestPriority = 0;
    size_t bestIndex = 0;
    vec2 bestAt;
    for (size_t n = 0; n < objects.size(); ++n) {
        const size_t index = (m_next + n) % objects.size();
        CGameObject* object = objects[index];
        if (std::find(candidates.begin(), candidates.end(), object) == candidates.end()) continue;
        // A workshop waits for a full batch while its goods can still be
        // gathered.
        if (ShortBatch(object, candidates)) continue;
        const int priority = Priority(object, wanted);
        vec2 at;
        // Priority is compared before FindHit, whose scan is the costly part. An object without a
        // free point is passed over and the best so far stays.
        if (priority <= bestPriority || !FindHit(object, &at)) continue;
        best = object;
        bestPriority = priority;
        bestIndex = index;
        bestAt = at;
    }
    if (!best) return false;
    // An empty object list has already returned above, so the size is not zero here. With five
    // objects, a click on index 4 sets m_next back to 0.
    m_next = (bestIndex + 1) % objects.size();
    m_game.Click(bestAt);
    return true;
}

std::string CLevelPlayer::Describe() {
    HUD* hud = HUD::Get();
    std::string text = "the purse holds " + MoneyText(*m_level->GetMoney()) + ", the goals ask " +
                       MoneyText(hud->GetGoalNeeds()) + ", " + std::to_string(int(hud->GetTimeLeft())) +
                       " s left on the clock";
    for (const SHudQuestEntry& quest : hud->GetQuests())
        text += ", destination " + quest.text + (quest.done ? " done" : " open");
    if (CTutorial* step = CTutorialManager::Get()->GetCurrent())
        text += ", the tutorial step \"" + step->GetName() + "\" on " + step->GetTargetName() +
                (step->IsShown() ? " shows" : " waits");
    text += ", " + std::to_string(m_clicks) + " clicks so far; objects:";
    for (CGameObject* object : m_level->GetObjects()) {
        if (!TakesClicks(object)) continue;
        vec2 at;
        const SMoney cost = object->GetCost();
        // The route is printed as the bare number PlaceOrder returns. FindHit runs for each listed
        // object and fills m_lastMiss before the text reads it, so the reason belongs to the
        // object on the same entry.
        text += " " + object->GetObjectName() + "(" + object->GetStateName() + (object->IsBusy() ? ",busy" : "") +
                (object->BlocksPath() ? ",blocks" : "") + (object->IsWorking() ? ",working" : "") +
                ", costs " + MoneyText(cost) +
                (object->GetRequiredWorkers().empty()
                     ? std::string()
                     : ", route " + std::to_string(m_level->PlaceOrder(object, &cost, false, false))) +
                (FindHit(object, &at) ? "" : ", no free point: " + m_lastMiss) + ")";
    }
    return text;
}
