#pragma once
// A scripted player for any level of the campaign: it reads the level's
// objects, its purse and the HUD's goals, and clicks objects on the screen
// through the game's event path. No level has a script of its own: each
// turn it follows the tutorial step that shows, or else clicks the next
// object that would take an order now (a find it has not revealed, a found
// reward resting on the ground, a building or source whose price the purse
// holds and that a free worker can reach). Orders wait until every worker
// is home again, so the purse holds what the next one needs; a broken
// building is mended and finished units and filled crates are fetched
// before anything else. Goods are gathered down the chain from what the
// goals lack, and a workshop waits for a full batch while what it lacks
// can still be gathered.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/math.h"
#include "framework/money.h"

class CGameDriver;
class CGameObject;
class CLevel;

class CLevelPlayer {
public:
    explicit CLevelPlayer(CGameDriver& game) : m_game(game) {}

    // From the campaign map: the level's dot (from 1) and the play button,
    // the comic when one opens, the loading screen's panel, the goals
    // scroll and the HUD's start click.
    void EnterLevel(int levelNumber);
    // The start panel of the loading screen (with panel), the goals scroll
    // and the start click; a replay starts at the scroll.
    void StartLoadedLevel(const std::string& where, bool panel);

    // Plays until the HUD decides the level, within maxSeconds of game
    // time; true when it was won. With idle, nothing is clicked (the time
    // runs out).
    bool Play(float maxSeconds, bool idle = false);
    // Plays until stop() holds (true) or the level is decided or
    // maxSeconds have passed (false).
    bool PlayUntil(float maxSeconds, const std::function<bool()>& stop);

    // Once a market screen has been seen and closed, markets are left alone.
    bool SawMarketScreen() const { return m_sawMarket; }
    int GetClicks() const { return m_clicks; }

    // A screen point on the object that no other object of the level
    // covers; false when there is none.
    bool FindHit(CGameObject* object, vec2* at);
    // A point of open ground: no object of the level takes it.
    vec2 OpenGround();
    // The level's purse, goals, clock, tutorial and objects, for failures.
    std::string Describe();

private:
    void PressStartPanel(const std::string& where);
    // Clicks once when something wants it, then lets a moment pass.
    void Turn();
    // One turn: true when it clicked something.
    bool FollowTutorial();
    bool CollectFinds();
    bool HandleMarketScreen();
    bool ClickNextObject();
    // A building whose disaster has run out takes its repair order, a
    // factory with finished units waiting its pickup order.
    bool RepairOrCollect();
    bool WorkersHome() const;
    // Whether a click on the object now sends a worker.
    bool Reachable(CGameObject* object);
    bool WouldTakeOrder(CGameObject* object);
    // Whether the order helps towards the goals: it costs nothing they
    // still need, or it makes what they lack, or it is the home or an open
    // destination.
    bool Worthwhile(CGameObject* object, const SMoney& cost);
    // The goods the goals lack (0), and down the chain the goods their
    // makers' prices ask that the purse does not hold (1, 2, ...).
    std::map<std::string, int> WantedGoods();
    // A workshop whose purse pays less than a full batch while one of the
    // candidates makes what the batch lacks.
    bool ShortBatch(CGameObject* object, const std::vector<CGameObject*>& candidates);
    // Which order goes first: the home's, the open destinations, what
    // makes a lacking good, the way to its maker, the links of the chain
    // down to it, goods of the goals, then the rest.
    int Priority(CGameObject* object, const std::map<std::string, int>& wanted);

    CGameDriver& m_game;
    CLevel* m_level = nullptr;
    // The hit points found, by object id and state.
    std::map<std::pair<int, int>, vec2> m_hits;
    std::set<int> m_refused;
    size_t m_next = 0;
    bool m_sawMarket = false;
    int m_clicks = 0;
    std::string m_lastMiss;
};
