/*
 * Runs the step-by-step guidance of a level. LoadTutorials builds an entry for each XML element,
 * and OnEvent compares what the game posts with the condition an entry has at that moment: Appear
 * before it is shown, Close while it is up. A closing entry goes through Hide and reports to
 * OnTutorialFinished, which brings up its chained successor or else the next one in the queue.
 * Entries on screen are also children of a scene layer and can be deleted with it, so their
 * destructor tells the one global manager, which holds the current entry and both lists.
 */
#include "levelui/tutorial.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/ini_value.h"
#include "framework/log.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "levelui/hud.h"
#include "levelui/tutorial_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

CTutorialManager* g_manager = nullptr;

bool Digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("1234567890") == std::string::npos;
}

bool OptionValue() {
    CIniValue options("options.ini", true);
    options.SetSection("default");
    const bool def = CIniValue("game.ini", "defset").GetBool("playTutorial", false);
    return options.GetBool("playTutorial", def);
}

void WriteOption(bool on) {
    CIniValue options("options.ini", true);
    options.SetSection("default");
    options.SetBool("playTutorial", on);
    options.Save();
}

CLayer* ObjectLayer() { return CRootLayer::Get()->m_curObjects; }

}  // namespace

// --- events and conditions --------------------------------------------------

bool CompareTutorialStates(const std::string& posted, const std::string& wanted) {
    // A posted 120 meets a wanted 100 while 90 does not. A letter or a sign on either side is
    // enough to fall through to plain equality.
    if (Digits(posted) && Digits(wanted)) return std::atoi(posted.c_str()) >= std::atoi(wanted.c_str());
    return posted == wanted;
}

bool STutorialEvent::Matches(const STutorialEvent& event) const {
    if (m_kind != event.m_kind || m_object != event.m_object) return false;
    if (!CompareTutorialStates(event.m_state, m_state)) return false;
    return m_exact || m_extra == event.m_extra;
}

bool STutorialEvent::IsStartEvent(const STutorialEvent& event, int type) {
    if (event.m_kind != 1) return false;
    if (type == kTutorialMarket) return event.m_object == "Market" && event.m_state == "Start";
    return event.m_object.empty() && event.m_state.empty();
}

// --- the entry ---------------------------------------------------------------

CTutorial::CTutorial(pugi::xml_node node, const std::string& levelFolder) {
    m_parent = CRootLayer::Get()->m_tutorial;
    m_fadeHole = new CFadeHole(kTutorialSettings, "Tutorial");
    AddChild(m_fadeHole, 0);

    const std::string element = node.name();
    if (element == "Dialog") m_type = kTutorialDialog;
    else if (element == "MarketTutorial") {
        m_type = kTutorialMarket;
        m_parent = CRootLayer::Get()->m_gui;
    }
    if (m_type == kTutorialDialog)
        m_timeToOmitTouches = CIniValue(kTutorialSettings, "Dialog").GetFloat("timeToOmitTouches", 1.0f);

    const std::string difficulty = node.attribute("NotForDifficult").as_string();
    if (difficulty == "Easy") m_notForDifficulty = 0;
    else if (difficulty == "Medium") m_notForDifficulty = 1;
    else if (difficulty == "Hard") m_notForDifficulty = 2;
    m_name = node.attribute("Name").as_string();

    BuildSpeakerAndBalloon(node, levelFolder);
    ReadConditions(node);
    if (node.attribute("Pause")) m_pauseGame = true;
    if (m_type != kTutorialDialog) ReadPoints(node);
    if (m_speaker) AddChild(m_speaker, 0);
    if (m_dialog) AddChild(m_dialog, 0);
}

CTutorial::~CTutorial() {
    RestoreGame();
    CTutorialManager::OnEntryDeleted(this);
}

// Appear conditions get kind 1 and Close conditions kind 0. A missing element or an unknown
// condition leaves the default record of kind 2, which neither a click nor a state meets.
void CTutorial::ReadConditions(pugi::xml_node node) {
    const bool market = m_type == kTutorialMarket;
    if (const pugi::xml_node appear = node.child("Appear")) {
        const std::string condition = appear.attribute("Condition").as_string();
        const std::string object = appear.attribute("Object").as_string();
        if (condition == "Start") {
            m_appear = market ? STutorialEvent(1, "Market", "Start") : STutorialEvent(1);
        } else if (condition == "State") {
            m_appear = STutorialEvent(1, object, appear.attribute("State").as_string());
            m_targetName = object;
        } else if (condition == "Resource") {
            // The four-part form makes the source count: a plain entry waiting for 50 of a
            // resource ignores the market's posts about the same name, and a market entry ignores
            // the plain ones.
            m_appear = STutorialEvent(1, appear.attribute("ResName").as_string(), appear.attribute("Count").as_string(),
                                      market ? "Market" : "");
        } else if (condition == "Object") {
            m_appear = STutorialEvent(1, object, "");
        }
    }
    if (const pugi::xml_node close = node.child("Close")) {
        const std::string condition = close.attribute("Condition").as_string();
        const std::string object = close.attribute("Object").as_string();
        if (condition == "Click" || condition == "ClickInHole") {
            m_close = STutorialEvent(0);
            (condition == "Click" ? m_closeOnClick : m_closeOnHoleClick) = true;
            m_pauseGame = m_pauseHud = true;
        } else if (condition == "Object") {
            m_close = STutorialEvent(0, object, "");
            m_targetName = object;
            if (CLevel* level = CLevel::GetCurrent()) m_targetObject = level->FindObject(object.c_str());
            if (m_targetObject) m_targetObjectId = m_targetObject->GetId();
            m_pauseGame = m_pauseHud = true;
        } else if (condition == "Time") {
            // m_close stays at kind 2 here: the entry closes by the clock in Update, and a time of
            // 0 means no limit.
            m_time = close.attribute("Time").as_float();
        } else if (condition == "State") {
            // Of kind 0 like the clicks, although a state arrives as kind 1; OnEvent tries such an
            // event a second time as kind 0.
            m_close = STutorialEvent(0, object, close.attribute("State").as_string());
        } else if (condition == "Resource") {
            m_close = STutorialEvent(0, close.attribute("ResName").as_string(), close.attribute("Count").as_string());
        }
    }
}

// A target that cannot be found does not rule the entry out; one that exists but is not available
// does.
bool CTutorial::IsValid() const {
    if (!m_targetName.empty()) {
        CLevel* level = CLevel::GetCurrent();
        CGameObject* target = level ? level->FindObject(m_targetName.c_str()) : nullptr;
        if (target && !target->IsAvailable()) return false;
    }
    // No profile counts as no difficulty.
    const int difficulty = ObjectHooks().GetDifficulty();
    return m_notForDifficulty == 3 || difficulty < 0 || m_notForDifficulty != difficulty;
}

void CTutorial::Show() {
    if (m_shown) return;
    CRootLayer::Get()->m_tooltips->RemoveAllChildren();
    m_shown = true;
    SetOpacity(0);
    m_parent->Run(ActOpacityTo(this, 1.0f, 0.3f, 0, 0));
    m_parent->AddChild(this, 0);
    AddChild(CreateSound("DialogAppear", 1, true, true), 0);
    // Market entries leave here, so their pause flags have no effect and RestoreGame finds nothing
    // to undo.
    if (m_type == kTutorialMarket) return;
    if (m_pauseGame) {
        if (CLayer* objects = ObjectLayer()) {
            objects->SetPause(true);
            objects->SetMouseEnable(true);
            m_pausedObjects = objects;
            m_pausedObjectsId = objects->GetId();
        }
        m_pausingGame = true;
    }
    if (m_pauseHud) {
        HUD* hud = HUD::Get();
        hud->SetClockPaused(true);
        m_pausedHud = hud;
        m_pausedHudId = hud->GetId();
        m_pausingHud = true;
    }
}

// Only what Show paused, and only while it still exists: an entry still up
// when the scene is torn down outlives the root, the world and the HUD.
void CTutorial::RestoreGame() {
    // Each flag is lowered as it is handled, so a repeated call does nothing: Hide, RemoveSelf and
    // the destructor can all come through here for one entry.
    if (m_pausingGame) {
        if (m_pausedObjects && IChildable::IsAlive(m_pausedObjectsId)) m_pausedObjects->SetPause(false);
        m_pausedObjects = nullptr;
        m_pausingGame = false;
    }
    if (m_pausingHud) {
        if (m_pausedHud && IChildable::IsAlive(m_pausedHudId)) m_pausedHud->SetClockPaused(false);
        m_pausedHud = nullptr;
        m_pausingHud = false;
    }
}

void CTutorial::Hide() {
    if (!m_shown) return;
    // Lowered before the fade starts, so a second Hide does nothing and IsTutorialShown is already
    // false, while the entry stays m_current until OnTutorialFinished.
    m_shown = false;
    if (!m_speaker || !m_dialog) {
        // Restored before the finish is reported, because a successor shown by OnTutorialFinished
        // may pause the world again and must not have that undone.
        RestoreGame();
        m_parent->RemoveChild(this, true);
        CTutorialManager::Get()->OnTutorialFinished(this, true);
        return;
    }
    CAction fade = ActOpacity(this, 1, 0, 0.3f, 0, 0) | ActScale(m_dialog, 1.0f, 0.0f, 0.3f, 0) |
                   NewFadeHoleAlphaAction(m_fadeHole, 1, 0, 0.3f, 0, 0);
    // Kept in a member so that RemoveSelf can stop it when the entry is dropped in mid-fade;
    // otherwise the callbacks would fire for an entry on its way out. The RestoreGame inside
    // RemoveSelf then finds this entry's flags down and leaves a successor's pause alone.
    m_closing = fade + (ActCallFunc(this, &CTutorial::RestoreGame) |
                        ActCallFunc(CTutorialManager::Get(), &CTutorialManager::OnTutorialFinished, this, true)) +
                ActCallFunc(this, &CTutorial::RemoveSelf);
    m_parent->Run(m_closing);
}

void CTutorial::RemoveSelf() {
    // Deletion waits for the layer's next update; the world goes on now.
    RestoreGame();
    if (m_closing.IsRunning()) m_parent->StopAction(m_closing);
    // Without a parent the entry is deleted on the spot, so callers must not touch it afterwards.
    if (GetParent()) m_parent->RemoveChild(this, true);
    else delete this;
}

void CTutorial::Update(float dt) {
    m_touchTimer += dt;
    if (!m_resourcePoints.empty() && HUD::Get()->IsShown()) PlaceResourcePoints();
    if (m_time != 0) {
        m_elapsed += dt;
        if (m_elapsed >= m_time) {
            // Zeroed first, or the timer would ask for closing again during the fade. A time of
            // 2.5 with steps of 0.5 gets here on the fifth update.
            m_time = 0;
            CTutorialManager::Get()->CloseTutorial(this, true, true);
        }
    }
}

void CTutorial::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    CLayer::HandleMouseDown(button, pos, handled);
    if (button == 2 || *handled || IsOverPauseButton(pos)) return;
    if (!m_shown) return;
    // A dialog swallows clicks that come too soon after it appeared or after the last accepted
    // one. With the default of 1.0 a click at 0.4 seconds is lost, but it does not reset the
    // timer, so one at 1.1 is taken.
    if (m_type == kTutorialDialog && m_touchTimer < m_timeToOmitTouches) {
        *handled = true;
        return;
    }
    m_touchTimer = 0;
    const bool hitObject = m_targetObject && IChildable::IsAlive(m_targetObjectId) && m_targetObject->HitTest(pos);
    const bool hitHole = m_closeOnHoleClick && m_fadeHole->ContainsPoint(pos);
    // Closing first would answer the object's own leave question with the
    // next step's rules; the object is told through its click instead.
    if (m_closeOnClick || hitObject || hitHole) CTutorialManager::Get()->CloseTutorial(this, true, true);
    // A hit on the target or in the hole goes on to the world below; other clicks stop here, the
    // closing one of a Click entry included.
    bool swallow = !(hitObject || hitHole);
    if (m_type == kTutorialMarket) swallow = GetActiveCondition().Matches(STutorialEvent(0));
    *handled |= swallow;
}

void CTutorial::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    CLayer::HandleMouseMove(buttons, pos, handled);
    if (m_fadeHole->GetHoleCount() > 0 && !m_fadeHole->ContainsPoint(pos)) *handled = true;
    if (CTutorialManager::Get()->GetQueueSize() > 0) *handled = true;
}

// A square reaching 20 units from the button's centre each way, edges included: with the button at
// 600, an x of 620 counts and 621 does not.
bool CTutorial::IsOverPauseButton(vec2 pos) const {
    if (!CLevel::GetCurrent()) return false;
    const vec2 button = HUD::Get()->GetPauseButtonWorldPos();
    return std::abs(pos.x - button.x) <= 20 && std::abs(pos.y - button.y) <= 20;
}

// --- the manager ---------------------------------------------------------------

CTutorialManager* CTutorialManager::Get() {
    if (!g_manager) g_manager = new CTutorialManager();
    return g_manager;
}

void CTutorialManager::Destroy() {
    if (!g_manager) return;
    g_manager->Clear();
    delete g_manager;
    g_manager = nullptr;
}

void CTutorialManager::OnEntryDeleted(CTutorial* entry) {
    CTutorial* chain = entry->GetNext();
    entry->SetNext(nullptr);
    DeleteChain(chain);
    // Never makes a manager: the last entries go after Destroy.
    if (!g_manager) return;
    if (g_manager->m_current == entry) g_manager->m_current = nullptr;
    g_manager->Forget(entry);
}

CTutorialManager::CTutorialManager() {
    m_enabled = OptionValue();
    CIniValue settings(kTutorialSettings, "Tutorial");
    m_minFrame = settings.GetPoint("minFrame", vec2());
    m_maxFrame = settings.GetPoint("maxFrame", vec2());
}

void CTutorialManager::LoadTutorials(pugi::xml_node tutorials, const std::string& levelFolder) {
    Clear();
    m_hasPendingAction = false;
    if (std::strcmp(tutorials.name(), "Tutorials") != 0) return;
    for (pugi::xml_node child = tutorials.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        auto* entry = new CTutorial(child, levelFolder);
        // A hyphen anywhere in the name makes the entry a successor; the part before it is not
        // compared. The names A, A-1, A-2, B give two list items: A leading to A-1 and A-2, and B
        // alone.
        const bool chained = entry->GetName().find('-') != std::string::npos;
        if (!chained || m_tutorials.empty()) {
            // A successor with nothing before it stands on its own.
            if (chained) LogWarning("Tutorial entry %s has no predecessor", entry->GetName().c_str());
            m_tutorials.push_back(entry);
            continue;
        }
        CTutorial* last = m_tutorials.back();
        while (last->GetNext()) last = last->GetNext();
        last->SetNext(entry);
    }
}

bool CTutorialManager::IsTutorialShown() const { return m_current && m_current->IsShown(); }

void CTutorialManager::Enqueue(CTutorial* entry) {
    if (entry == m_current || std::find(m_queue.begin(), m_queue.end(), entry) != m_queue.end()) return;
    m_queue.push_back(entry);
}

// For a click the answer is whether it may go through; for a state it is whether an entry came up,
// was queued or has a successor coming.
bool CTutorialManager::OnEvent(const STutorialEvent& event) {
    if (IsTutorialShown()) {
        const STutorialEvent close = m_current->GetActiveCondition();
        bool closes = close.Matches(event);
        if (!closes && event.m_kind == 1) closes = close.Matches(STutorialEvent(0, event.m_object, event.m_state));
        if (closes) {
            CloseTutorial(m_current, true, true);
            // The click that closes is let through. A state goes on to the search, since the event
            // that ends one step may start another.
            if (event.m_kind == 0) return true;
        }
    }
    if (event.m_kind == 0) {
        if (!IsTutorialShown()) return true;
        if (event.m_object.empty()) return false;
        const std::string& target = m_current->GetTargetName();
        return target.empty() || target == event.m_object;
    }

    bool found = false;
    for (CTutorial* entry : m_tutorials) {
        if (entry->IsDone() || (entry->GetType() != kTutorialDialog && !m_enabled)) continue;
        if (!entry->IsValid()) continue;
        const STutorialEvent condition = entry->GetActiveCondition();
        // After the first match the following entries are queued as long as they wait for the
        // start too; the first valid one with another condition ends the search. Both branches of
        // the match below leave m_current set, so it can be read here.
        if (found) {
            if (!STutorialEvent::IsStartEvent(condition, m_current->GetType())) break;
            Enqueue(entry);
            continue;
        }
        // A start event looks no further than the leading run of start entries: one waiting for
        // something else ends the search, even if a start entry follows it.
        if (STutorialEvent::IsStartEvent(event, entry->GetType()) &&
            !STutorialEvent::IsStartEvent(condition, entry->GetType()))
            break;
        if (condition.Matches(event)) {
            found = true;
            if (m_current) Enqueue(entry);
            else {
                m_current = entry;
                entry->Show();
            }
        }
    }
    return found || (m_current && m_current->GetNext());
}

// showNext counts without animation only: Hide reports its end with true whatever was asked here.
void CTutorialManager::CloseTutorial(CTutorial* entry, bool showNext, bool animate) {
    if (!entry) return;
    if (animate) entry->Hide();
    else OnTutorialFinished(entry, showNext);
}

void CTutorialManager::Forget(CTutorial* entry) {
    m_tutorials.remove(entry);
    m_queue.remove(entry);
}

void CTutorialManager::OnTutorialFinished(CTutorial* entry, bool showNext) {
    if (entry && entry == m_current) {
        Forget(entry);
        entry->SetDone();
        m_current = nullptr;
        if (CTutorial* next = entry->GetNext()) {
            // Unlinked because the finished entry will soon be deleted, and OnEntryDeleted would
            // delete a chain still attached to it.
            entry->SetNext(nullptr);
            m_current = next;
            next->Show();
            showNext = false;
        }
    }
    if (showNext) {
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            CTutorial* queued = *it;
            if (!queued->IsValid()) {
                // It stays listed and may come up again.
                it = m_queue.erase(it);
                continue;
            }
            // A guide met with the option off stays queued and is stepped over. The entry shown is
            // not erased here either; Forget takes it out when it finishes.
            if (queued->GetType() == kTutorialDialog || m_enabled) {
                m_current = queued;
                queued->Show();
                break;
            }
            ++it;
        }
    }
    // Reached with no current entry when neither a successor nor a queued one has come up. The
    // flag goes down before the run, so the action is started once.
    if (m_hasPendingAction && !m_current) {
        m_hasPendingAction = false;
        CRootLayer::Get()->m_tutorial->Run(m_pendingAction);
    }
}

void CTutorialManager::SetPendingAction(CAction action) {
    m_pendingAction = action;
    m_hasPendingAction = true;
}

// The next pointer is read and cut before the entry goes: it may be deleted at once, and its
// destructor would otherwise take the rest of the chain as well.
void CTutorialManager::DeleteChain(CTutorial* entry) {
    while (entry) {
        CTutorial* next = entry->GetNext();
        entry->SetNext(nullptr);
        if (entry->GetParent()) entry->RemoveSelf();
        else delete entry;
        entry = next;
    }
}

void CTutorialManager::Clear() {
    // The current entry goes whichever list it came from; a victory of the
    // level being left never runs.
    CTutorial* current = m_current;
    m_current = nullptr;
    // The lists are let go first: a deleted entry leaves them by itself.
    std::list<CTutorial*> listed;
    listed.swap(m_tutorials);
    m_queue.clear();
    for (CTutorial* entry : listed) {
        entry->SetDone();
        if (entry != current) DeleteChain(entry);
    }
    if (current) {
        current->SetDone();
        CTutorial* chain = current->GetNext();
        current->SetNext(nullptr);
        DeleteChain(chain);
        current->RestoreGame();
        current->RemoveSelf();
    }
    m_pendingAction.Stop();
    m_hasPendingAction = false;
}

void CTutorialManager::DropGuidance() {
    // Remembered for the end: with a dialog still current, the queue must not bring up another
    // entry over it.
    const bool dropCurrent = m_current && m_current->GetType() != kTutorialDialog;
    if (dropCurrent) {
        CTutorial* current = m_current;
        m_current = nullptr;
        Forget(current);
        current->SetDone();
        // Its chain goes with it.
        DeleteChain(current);
    }
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if ((*it)->GetType() != kTutorialDialog) {
            CTutorial* dropped = *it;
            // Moved on before the deletion, since the destructor's Forget removes the entry from
            // this very list and would invalidate the iterator.
            it = m_queue.erase(it);
            m_tutorials.remove(dropped);
            dropped->SetDone();
            DeleteChain(dropped);
        } else {
            ++it;
        }
    }
    // A dialog waiting behind the dropped step comes up now.
    if (dropCurrent) OnTutorialFinished(nullptr, true);
}

void CTutorialManager::Disable() {
    WriteOption(false);
    m_enabled = false;
    DropGuidance();
}

// Entries dropped by Disable are deleted and come back with the next LoadTutorials; those left in
// the list can match again right away.
void CTutorialManager::Enable() {
    WriteOption(true);
    m_enabled = true;
}
