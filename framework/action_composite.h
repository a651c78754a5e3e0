#pragma once
// The composites that combine actions: a sequence plays its members one
// after the other, a group plays them together, a repeat plays fresh copies
// of one action a number of times or for ever. Composites own their members
// and advance them only through Step, so a paused or finished member is
// not updated.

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
