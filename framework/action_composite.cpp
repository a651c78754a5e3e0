/*
 * Combines actions into larger ones that are actions themselves, so they can be nested. Time
 * enters through Update, which hands it to the owned members with Step, then asks IsFinished and
 * deletes those that ended. Because ended members are gone, copying, reversing or measuring a
 * sequence or group that has already run covers only what is left of it. A duration of -1 means
 * unknown and passes up through sequences, groups and repeats.
 */
#include "framework/action_composite.h"

#include "engine/core/message_box.h"

#include <algorithm>

// --- CActionSiquense ---------------------------------------------------------

CActionSiquense::CActionSiquense(const CActionSiquense& other) : CActionImpl(other) {
    for (CActionImpl* m : other.m_members) Add(m->Clone());
}

CActionSiquense::~CActionSiquense() {
    for (CActionImpl* m : m_members) delete m;
}

void CActionSiquense::Add(CActionImpl* member) {
    if (member) m_members.push_back(member);
}

CActionImpl* CActionSiquense::Reverse() {
    CActionSiquense* r = new CActionSiquense();
    // Walks backwards and reverses each member as well, so A, B, C becomes reversed C, reversed B,
    // reversed A. The originals stay with this sequence.
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) r->Add((*it)->Reverse());
    return r;
}

void CActionSiquense::Finish() {
    // Finished first, so that a member's callback that finishes this
    // sequence again finds nothing left to do.
    SetFinished();
    // The members are finished but not deleted, because this call may come from inside the first
    // member's own Step. Update or the destructor deletes them.
    for (CActionImpl* m : m_members) m->Finish();
}

float CActionSiquense::GetDuration() {
    float sum = 0;
    for (CActionImpl* m : m_members) {
        float d = m->GetDuration();
        // One member of unknown length makes the whole sum unknown; adding its -1 would shorten
        // the sum instead.
        if (d == -1) return -1;
        sum += d;
    }
    return sum;
}

void CActionSiquense::Update(float dt) {
    if (!m_members.empty()) {
        CActionImpl* first = m_members.front();
        first->Step(dt);
        // Time left over when a member ends is not passed on. With waits of 1 and 2 seconds and a
        // step of 1.5, the second wait still starts from 0 at the next update.
        if (!first->IsFinished()) return;
        // The member may have changed the list while it ran (it cannot
        // reach it, but stay safe): remove this very member.
        m_members.remove(first);
        delete first;
        if (!m_members.empty()) return;
    }
    // Reached in the same update that deletes the last member, or at once when there was none.
    SetFinished();
}

CActionImpl* CActionSiquense::Then(CActionImpl* next) {
    Add(next);
    return this;
}

// --- CActionSimul ------------------------------------------------------------

CActionSimul::CActionSimul(const CActionSimul& other) : CActionImpl(other) {
    for (CActionImpl* m : other.m_members) Add(m->Clone());
}

CActionSimul::~CActionSimul() {
    for (CActionImpl* m : m_members) delete m;
}

void CActionSimul::Add(CActionImpl* member) {
    if (member) m_members.push_back(member);
}

CActionImpl* CActionSimul::Reverse() {
    CActionSimul* r = new CActionSimul();
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) r->Add((*it)->Reverse());
    return r;
}

void CActionSimul::Finish() {
    for (CActionImpl* m : m_members) m->Finish();
    // Called from a member's step (a callback finishing the group): the
    // running update deletes the finished members itself.
    if (m_updating) return;
    // Outside an update no iterator points into the list, so it can be emptied right here.
    for (CActionImpl* m : m_members) delete m;
    m_members.clear();
}

float CActionSimul::GetDuration() {
    float longest = 0;
    for (CActionImpl* m : m_members) {
        float d = m->GetDuration();
        if (d == -1) return -1;
        // Members run side by side: 2 and 5 seconds give 5, not 7.
        longest = std::max(longest, d);
    }
    return longest;
}

void CActionSimul::Update(float dt) {
    // Protects the iterator below: while the flag is set, Finish marks the members but leaves the
    // list alone.
    m_updating = true;
    for (auto it = m_members.begin(); it != m_members.end();) {
        CActionImpl* m = *it;
        m->Step(dt);
        if (m->IsFinished()) {
            delete m;
            it = m_members.erase(it);
        } else ++it;
    }
    m_updating = false;
    if (m_members.empty()) SetFinished();
}

CActionImpl* CActionSimul::With(CActionImpl* other) {
    Add(other);
    return this;
}

// --- CActionRepeate ----------------------------------------------------------

CActionRepeate::CActionRepeate(CActionImpl* prototype, int count)
    : m_prototype(prototype), m_current(prototype ? prototype->Clone() : nullptr), m_count(count) {}

// The new prototype is cloned first and m_current is then made from it. This relies on the order
// in which the class declares the two fields.
CActionRepeate::CActionRepeate(const CActionRepeate& other)
    : CActionImpl(other),
      m_prototype(other.m_prototype ? other.m_prototype->Clone() : nullptr),
      m_current(m_prototype ? m_prototype->Clone() : nullptr),
      m_count(other.m_count) {}

CActionRepeate::~CActionRepeate() {
    delete m_current;
    delete m_prototype;
}

CActionImpl* CActionRepeate::Reverse() {
    // Carries over only the repetitions still due: a repeat of 5 that has completed 2 gives a
    // reverse of 3.
    return new CActionRepeate(m_prototype ? m_prototype->Reverse() : nullptr, m_count);
}

void CActionRepeate::Finish() {
    // A finished repeat has nothing left to play.
    if (IsFinished() || !m_current) {
        SetFinished();
        return;
    }
    SetFinished();    // first: see CActionSiquense::Finish
    m_current->Finish();
    // Starts at 1 because the playing copy was finished above. The others are cloned and finished
    // too, so that their effect happens: with 3 due, a tween by 10 still moves its value by 30 in
    // all. An endless repeat finishes just the current copy.
    for (int i = 1; i < m_count; ++i) {
        CActionImpl* rest = m_prototype->Clone();
        rest->Finish();
        delete rest;
    }
}

float CActionRepeate::GetDuration() {
    if (!m_prototype) return 0;
    float d = m_prototype->GetDuration();
    if (d == -1) return -1;
    return m_count > 0 ? m_count * d : 0;
}

void CActionRepeate::Update(float dt) {
    if (IsFinished() || !m_current) {
        SetFinished();
        return;
    }
    m_current->Step(dt);
    if (!m_current->IsFinished()) return;
    delete m_current;
    m_current = nullptr;
    // A count of 3 goes 3, 2, 1 and ends here after the third pass, with m_current left null. A
    // count of 0 or less is not lowered and so never gets here.
    if (m_count == 1) {
        SetFinished();
        return;
    }
    if (m_count > 0) --m_count;
    m_current = m_prototype->Clone();
}

// --- CActWait ----------------------------------------------------------------

void CActWait::Update(float dt) {
    m_elapsed += dt;
    if (m_elapsed >= m_duration) SetFinished();
}

// --- CActWaitAct -------------------------------------------------------------

CActWaitAct::CActWaitAct(CAction& awaited) {
    if (awaited.IsReleased()) m_awaited = awaited;
}

CActWaitAct::CActWaitAct(const CActWaitAct& other) : CActionImpl(other) {
    // The source's handle is released already: this only shares the reference.
    m_awaited = const_cast<CAction&>(other.m_awaited);
}

void CActWaitAct::Update(float) {
    if (!m_awaited.IsRunning()) SetFinished();
}

// --- CActAcceler -------------------------------------------------------------

CActAcceler::CActAcceler(CActionImpl* inner, float k1, float k2, float time)
    : m_inner(inner), m_k1(k1), m_k2(k2), m_time(time) {
    // The negated tests also catch NaN. A factor of exactly 0 passes without a message and is
    // raised below.
    if (!(k1 >= 0) || !(k2 >= 0)) sysMessageBox("Coeficients can't be less 0", "Error", 0);
    // A factor of 0 would stall the inner action for ever, and a negative one
    // would play it backwards without end: both become a crawl.
    if (!(m_k1 > 0)) m_k1 = 0.001f;
    if (!(m_k2 > 0)) m_k2 = 0.001f;
    if (time == 0) {
        float d = m_inner ? m_inner->GetDuration() : 0;
        if (d == -1) {
            sysMessageBox("ActAcceler can't calculate time. You should set time instead speed in action modification.",
                          "Error", 0);
            d = 0;    // no ramp: the end factor from the start
        }
        // A linear ramp runs at the average of its two ends on the whole, so 4 seconds of inner
        // action with factors 1 and 3 take 4 / 2 = 2 seconds.
        float average = (k1 + k2) / 2;
        if (!(average > 0)) average = (m_k1 + m_k2) / 2;
        m_time = d / average;
    }
}

CActAcceler::CActAcceler(const CActAcceler& other)
    : CActionImpl(other),
      m_inner(other.m_inner ? other.m_inner->Clone() : nullptr),
      m_k1(other.m_k1),
      m_k2(other.m_k2),
      m_elapsed(other.m_elapsed),
      m_time(other.m_time) {}

CActionImpl* CActAcceler::Reverse() {
    // A ramp time derived earlier is passed on as it is; if it is 0, the constructor derives it
    // again from the reversed inner action.
    return new CActAcceler(m_inner ? m_inner->Reverse() : nullptr, m_k2, m_k1, m_time);
}

void CActAcceler::Finish() {
    if (m_inner) m_inner->Finish();
    SetFinished();
}

void CActAcceler::Update(float dt) {
    if (!m_inner) {
        SetFinished();
        return;
    }
    m_elapsed += dt;
    // With factors 1 and 3 and a time of 2, u is 0.5 after one second and the inner action gets dt
    // * 2. A time of 0 goes straight to the end factor, which also avoids dividing by zero.
    float u = m_time > 0 ? std::min(m_elapsed / m_time, 1.0f) : 1.0f;
    m_inner->Step(dt * (m_k1 + (m_k2 - m_k1) * u));
    if (m_inner->IsFinished()) SetFinished();
}

// --- builders ----------------------------------------------------------------

CAction ActRepeat(int count, CAction action) { return action.Repeat(count); }

CAction ActWait(float seconds) { return CAction(new CActWait(seconds)); }

CAction ActWaitAct(CAction action) { return CAction(new CActWaitAct(action)); }

CAction ActAcceler(CAction action, float k1, float k2, float time) {
    CActionImpl* inner = action.GetImpl();
    // A released handle's action belongs to someone else already.
    if (action.IsReleased()) inner = nullptr;
    // The new action will delete the inner one, so the handle must give up its ownership before it
    // is destroyed.
    action.Release();
    return CAction(new CActAcceler(inner, k1, k2, time));
}
