#include "framework/action_composite.h"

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
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) r->Add((*it)->Reverse());
    return r;
}

void CActionSiquense::Finish() {
    for (CActionImpl* m : m_members) m->Finish();
    SetFinished();
}

float CActionSiquense::GetDuration() {
    float sum = 0;
    for (CActionImpl* m : m_members) {
        float d = m->GetDuration();
        if (d == -1) return -1;
        sum += d;
    }
    return sum;
}

void CActionSiquense::Update(float dt) {
    if (!m_members.empty()) {
        CActionImpl* first = m_members.front();
        first->Step(dt);
        if (!first->IsFinished()) return;
        // The member may have changed the list while it ran (it cannot
        // reach it, but stay safe): remove this very member.
        m_members.remove(first);
        delete first;
        if (!m_members.empty()) return;
    }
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
    for (CActionImpl* m : m_members) delete m;
    m_members.clear();
}

float CActionSimul::GetDuration() {
    float longest = 0;
    for (CActionImpl* m : m_members) {
        float d = m->GetDuration();
        if (d == -1) return -1;
        longest = std::max(longest, d);
    }
    return longest;
}

void CActionSimul::Update(float dt) {
    for (auto it = m_members.begin(); it != m_members.end();) {
        CActionImpl* m = *it;
        m->Step(dt);
        if (m->IsFinished()) {
            delete m;
            it = m_members.erase(it);
        } else ++it;
    }
    if (m_members.empty()) SetFinished();
}

CActionImpl* CActionSimul::With(CActionImpl* other) {
    Add(other);
    return this;
}

// --- CActionRepeate ----------------------------------------------------------

CActionRepeate::CActionRepeate(CActionImpl* prototype, int count)
    : m_prototype(prototype), m_current(prototype ? prototype->Clone() : nullptr), m_count(count) {}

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
    return new CActionRepeate(m_prototype ? m_prototype->Reverse() : nullptr, m_count);
}

void CActionRepeate::Finish() {
    // A finished repeat has nothing left to play.
    if (IsFinished() || !m_current) {
        SetFinished();
        return;
    }
    m_current->Finish();
    for (int i = 1; i < m_count; ++i) {
        CActionImpl* rest = m_prototype->Clone();
        rest->Finish();
        delete rest;
    }
    SetFinished();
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
    if (m_count == 1) {
        SetFinished();
        return;
    }
    if (m_count > 0) --m_count;
    m_current = m_prototype->Clone();
}
