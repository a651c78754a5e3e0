#pragma once
// The actions that shape time: a sequence plays its members one after the
// other, a group plays them together, a repeat plays fresh copies of one
// action a number of times or for ever, a wait lets time pass or waits for
// another action, and an acceleration plays an action at a changing speed.
// Composites own their members and advance them only through Step, so a
// paused or finished member is not updated. A member's callback may finish
// or stop the composite that is stepping it.

#include "framework/action.h"

#include <list>

class CActionSiquense : public CActionImpl {
public:
    CActionSiquense() = default;
    CActionSiquense(const CActionSiquense& other);    // clones every member
    ~CActionSiquense() override;

    // Adopts a member at the end (null is ignored).
    void Add(CActionImpl* member);

    CActionImpl* Clone() override { return new CActionSiquense(*this); }
    CActionImpl* Reverse() override;
    void Finish() override;
    float GetDuration() override;
    // Steps the first member only; a member that ends is deleted and the
    // next one starts at the next update. An empty sequence finishes.
    void Update(float dt) override;
    // Appends to this sequence instead of nesting it.
    CActionImpl* Then(CActionImpl* next) override;

    int GetMemberCount() const { return int(m_members.size()); }

private:
    std::list<CActionImpl*> m_members;
};

class CActionSimul : public CActionImpl {
public:
    CActionSimul() = default;
    CActionSimul(const CActionSimul& other);
    ~CActionSimul() override;

    void Add(CActionImpl* member);

    CActionImpl* Clone() override { return new CActionSimul(*this); }
    CActionImpl* Reverse() override;
    // Finishes and deletes every member; the group itself finishes at its
    // next update, when it finds itself empty.
    void Finish() override;
    float GetDuration() override;
    // Steps every member, deletes those that end, finishes once empty.
    void Update(float dt) override;
    CActionImpl* With(CActionImpl* other) override;

    int GetMemberCount() const { return int(m_members.size()); }

private:
    std::list<CActionImpl*> m_members;
    bool m_updating = false;
};

class CActionRepeate : public CActionImpl {
public:
    // Adopts the prototype, which is never run itself; count 0 or less
    // repeats for ever.
    CActionRepeate(CActionImpl* prototype, int count);
    // A fresh repetition of a copy of the prototype; the progress of the
    // playing one is not copied.
    CActionRepeate(const CActionRepeate& other);
    ~CActionRepeate() override;

    CActionImpl* Clone() override { return new CActionRepeate(*this); }
    CActionImpl* Reverse() override;
    void Finish() override;
    float GetDuration() override;
    void Update(float dt) override;

private:
    CActionImpl* m_prototype;
    CActionImpl* m_current;
    int m_count;    // repetitions still due, the playing one included
};

// Lets time pass.
class CActWait : public CActionImpl {
public:
    explicit CActWait(float seconds) : m_duration(seconds) {}

    CActionImpl* Clone() override { return new CActWait(*this); }
    CActionImpl* Reverse() override { return Clone(); }
    void Finish() override { SetFinished(); }
    float GetDuration() override { return m_duration; }
    // A wait of 0 seconds ends at its first update.
    void Update(float dt) override;

private:
    float m_elapsed = 0;
    float m_duration;
};

// Waits until another, already running, action has ended. It only refers to
// that action (through its id) and never deletes it.
class CActWaitAct : public CActionImpl {
public:
    // Refers to the handle's action when the handle has given it to an
    // owner. A handle that still owns its action never ran it: the wait
    // then refers to nothing and ends at its first update.
    explicit CActWaitAct(CAction& awaited);
    CActWaitAct(const CActWaitAct& other);

    CActionImpl* Clone() override { return new CActWaitAct(*this); }
    CActionImpl* Reverse() override { return Clone(); }
    void Finish() override { SetFinished(); }
    float GetDuration() override { return -1; }
    void Update(float dt) override;

private:
    CAction m_awaited;    // released: refers, never owns
};

// Plays another action faster or slower, its speed factor ramping from k1 to
// k2 over a time and staying at k2 after it.
class CActAcceler : public CActionImpl {
public:
    // Adopts inner. Time 0: the ramp spans the inner action's playing time.
    CActAcceler(CActionImpl* inner, float k1, float k2, float time);
    CActAcceler(const CActAcceler& other);
    ~CActAcceler() override { delete m_inner; }

    CActionImpl* Clone() override { return new CActAcceler(*this); }
    // Plays the inner action's reverse with the factors swapped.
    CActionImpl* Reverse() override;
    void Finish() override;
    // The ramp time, not the inner action's playing time.
    float GetDuration() override { return m_time; }
    void Update(float dt) override;

private:
    CActionImpl* m_inner;
    float m_k1;
    float m_k2;
    float m_elapsed = 0;
    float m_time;
};

// Repeats the action count times, or for ever for a count of 0 or less.
CAction ActRepeat(int count, CAction action);
CAction ActWait(float seconds);
// The awaited action must already have been given to Run.
CAction ActWaitAct(CAction action);
// The handle must hold an action; it is taken over.
CAction ActAcceler(CAction action, float k1, float k2, float time);
