#pragma once
// Actions: everything in the scene that changes over time. An action is a
// heap object derived from CActionImpl. Code that builds one holds it in a
// CAction handle and gives it to an IActionable (every layer is one) with
// Run; from then on the owner steps it once per frame and deletes it when
// it is finished.
//
// A handle can outlive its action. Every action gets a fresh id when a
// handle wraps it, and CActionRegistry holds the ids of the running ones;
// a handle asks the registry before it touches its action.

#include <cstddef>
#include <map>
#include <unordered_set>

class CActionImpl {
public:
    CActionImpl() = default;
    CActionImpl(const CActionImpl& other) = default;    // a clone of a finished action is finished
    CActionImpl& operator=(const CActionImpl&) = delete;
    virtual ~CActionImpl() = default;

    virtual CActionImpl* Clone() = 0;
    // A new action that plays this one backwards.
    virtual CActionImpl* Reverse() = 0;
    // Jumps to the end state and becomes finished.
    virtual void Finish() = 0;
    // Seconds; -1 means endless or not known.
    virtual float GetDuration() = 0;
    // Advances by dt seconds; sets the finished flag at the end.
    virtual void Update(float dt) = 0;
    // A new sequence of this action and then next (both adopted).
    virtual CActionImpl* Then(CActionImpl* next);
    // A new group running this action and other together (both adopted).
    virtual CActionImpl* With(CActionImpl* other);

    // A new repeat adopting this action; count 0 or less repeats for ever.
    CActionImpl* Repeat(int count);

    // Update unless the action is finished or paused. Owners and composites
    // always advance actions through it.
    void Step(float dt) {
        if (!m_finished && !m_paused) Update(dt);
    }

    void SetFinished() { m_finished = true; }
    bool IsFinished() const { return m_finished; }
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    int GetId() const { return m_id; }
    // Takes the next value of the id counter (which starts at 1).
    void AssignNewId();

private:
    bool m_finished = false;
    bool m_paused = false;
    int m_id = 0;
};

// The ids of the running actions.
class CActionRegistry {
public:
    static CActionRegistry* Get();    // created on first use, never freed

    void Add(int id) { m_ids.insert(id); }
    void Remove(int id) { m_ids.erase(id); }
    bool Contains(int id) const { return m_ids.count(id) != 0; }
    std::size_t GetCount() const { return m_ids.size(); }

private:
    CActionRegistry() = default;
    std::unordered_set<int> m_ids;
};

// The owning handle of one action. Copying a handle moves ownership: the
// source is left released, still referring to the action (it can ask
// whether it runs, or stop it) but never deleting it.
class CAction {
public:
    CAction() = default;
    // Takes ownership; a non-null action gets a fresh id.
    explicit CAction(CActionImpl* impl);
    CAction(CAction& other);
    CAction(CAction&& other) : CAction(other) {}
    CAction& operator=(CAction& other);
    CAction& operator=(CAction&& other) { return *this = other; }
    ~CAction();

    CActionImpl* GetImpl() const { return m_action; }
    int GetId() const { return m_id; }
    bool IsEmpty() const { return m_action == nullptr; }
    bool IsReleased() const { return m_released; }
    void Release() { m_released = true; }

    // The action is held, its id is registered and it is not finished. The
    // registry is asked first, so a deleted action is never touched.
    bool IsRunning() const;
    // Ends a running action (its owner deletes it) or deletes an owned one
    // that never ran; the handle becomes empty.
    void Stop();
    // Jumps a running action to its end state, then Stop.
    void Finish();
    void SetPaused(bool paused);

    // Builders. The argument handle is moved in; the result owns the new
    // action, and nothing runs until it is given to Run.
    CAction Then(CAction next);
    CAction With(CAction other);
    CAction Repeat(int count);
    CAction RepeatForever() { return Repeat(0); }
    // A new handle around a copy; this handle is unchanged.
    CAction Clone();

    CAction operator+(CAction next) { return Then(next); }
    CAction operator|(CAction other) { return With(other); }

private:
    // Takes other's action, id and released flag; other becomes released.
    void TakeFrom(CAction& other);
    bool Owns() const { return m_action && !m_released; }

    CActionImpl* m_action = nullptr;
    int m_id = 0;
    bool m_released = false;
};

// An owner of running actions (every layer is one).
class IActionable {
public:
    IActionable() = default;
    IActionable(const IActionable&) : IActionable() {}    // running actions stay with the original
    IActionable& operator=(const IActionable&) = delete;
    // Deletes the actions still held, after taking their ids out of the
    // registry.
    virtual ~IActionable();

    // Takes the action over from the handle, which stays referring to it.
    // An empty handle is ignored; a released one is refused with a box.
    void Run(CAction& action);
    void Run(CAction&& action) { Run(action); }
    // Steps every running action once and deletes the finished ones.
    void UpdateActions(float dt);
    // Marks the handle's action finished when this owner runs it.
    void StopAction(const CAction& action);
    void StopAllActions();

    bool HasActions() const { return m_actions != nullptr; }
    int GetActionCount() const { return m_actions ? int(m_actions->size()) : 0; }

private:
    // Each running action once, keyed by the order it was given to Run, so
    // that one owner steps its actions in that order on every run (never in
    // the order of their addresses). Allocated by the first Run and freed
    // again whenever it becomes empty.
    using ActionList = std::map<unsigned long long, CActionImpl*>;
    ActionList* m_actions = nullptr;

    // The UpdateActions walks in progress, innermost first, so that an
    // action whose step deletes this owner does not return into freed memory.
    struct WalkFrame {
        WalkFrame* outer;
        CActionImpl* current;
        bool ownerDeleted;
    };
    WalkFrame* m_walk = nullptr;
};
