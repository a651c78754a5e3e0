#pragma once
// Signals with up to three arguments. A Delegate<A1, A2, A3> calls every
// bound member or free function in binding order; unused argument places
// are void* and receive null. Objects of classes derived from
// IDelegateCalled are forgotten by every delegate when they die.
//
// Running is safe against what callbacks do to the running delegate: a
// binding added during Run is called later in the same Run; a binding
// removed (or whose listener dies) is skipped and freed once the outermost
// Run ends; a delegate destroyed by its own callback stops at once.

#include "framework/checked_cast.h"

#include <cstring>
#include <type_traits>
#include <vector>

// The base of every object that delegates may call back.
class IDelegateCalled {
public:
    IDelegateCalled() = default;
    IDelegateCalled(const IDelegateCalled&) = default;    // bindings stay with the original
    IDelegateCalled& operator=(const IDelegateCalled&) = default;
    virtual ~IDelegateCalled();
};

class IDelegate {
public:
    virtual ~IDelegate() = default;
    // Removes every binding to obj (by the bound pointer or its listener part).
    virtual void Delete(const void* obj) = 0;
};

class IValueDelegate {
public:
    virtual void RunWithVal() = 0;

protected:
    ~IValueDelegate() = default;    // never deleted through this interface
};

// The registry of every live delegate.
class CDelegateManager {
public:
    static CDelegateManager* Get();    // created on first use, never destroyed

    void Add(IDelegate* delegate);
    void DeleteDeleg(IDelegate* delegate);
    void DeleteObj(const void* obj);    // Delete(obj) on every registered delegate

private:
    CDelegateManager() = default;
    std::vector<IDelegate*> m_delegates;
};

// The bound function, type-erased: the bytes of a member or free function
// pointer, compared byte by byte.
struct DelegateFunc {
    alignas(void*) unsigned char code[2 * sizeof(void*)] = {};

    template <class F>
    static DelegateFunc From(F f) {
        static_assert(sizeof(F) <= sizeof(code), "function pointer too large");
        DelegateFunc d;
        std::memcpy(d.code, &f, sizeof f);
        return d;
    }
    template <class F>
    F To() const {
        F f;
        std::memcpy(&f, code, sizeof f);
        return f;
    }
    bool operator==(const DelegateFunc& o) const { return std::memcmp(code, o.code, sizeof code) == 0; }
};

// One binding.
struct DelegateContainer {
    void* m_obj = nullptr;                  // the object as bound; null for a free function
    IDelegateCalled* m_objDeleg = nullptr;  // its listener part; null when it has none
    DelegateFunc m_func;
    int m_argCount = 0;                     // how many leading arguments the function takes
    void (*m_invoke)() = nullptr;           // the typed caller, restored by the delegate
    bool m_removed = false;                 // removed while the delegate was running
};

// The listener part of an object: found through any polymorphic pointer, so
// that a binding through a base that is no listener is still forgotten when
// the whole object is one.
template <class C>
IDelegateCalled* DelegateListenerPart(C* obj) {
    using Plain = std::remove_cv_t<C>;
    Plain* p = const_cast<Plain*>(obj);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<IDelegateCalled, Plain>) return p;
    else if constexpr (std::is_polymorphic_v<Plain>) return CheckedCast<IDelegateCalled>(p);
    else return nullptr;
}

// The same known from the type alone, without looking at the object (which
// may be gone when a binding is removed).
template <class C>
IDelegateCalled* DelegateStaticListenerPart(C* obj) {
    using Plain = std::remove_cv_t<C>;
    if constexpr (std::is_base_of_v<IDelegateCalled, Plain>) return const_cast<Plain*>(obj);
    else return nullptr;
}

template <class A1 = void*, class A2 = void*, class A3 = void*>
class Delegate : public IDelegate {
public:
    Delegate() { CDelegateManager::Get()->Add(this); }
    Delegate(const Delegate& other) : IDelegate(), m_call(other.LiveRecords()) {
        CDelegateManager::Get()->Add(this);
    }
    Delegate& operator=(const Delegate& other);
    ~Delegate() override;

    // Binds obj->func, a member taking the first k arguments (k = 0..3);
    // binding the same object and function again changes nothing.
    template <class C, class CF, class R, class... P>
    void AddFunc(C* obj, R (CF::*func)(P...)) {
        AddMember<C, R (CF::*)(P...), sizeof...(P)>(obj, func);
    }
    template <class C, class CF, class R, class... P>
    void AddFunc(C* obj, R (CF::*func)(P...) const) {
        AddMember<C, R (CF::*)(P...) const, sizeof...(P)>(obj, func);
    }
    template <class R, class... P>
    void AddFunc(R (*func)(P...)) {
        static_assert(sizeof...(P) <= 3, "a delegate passes at most three arguments");
        if (!func) return;
        DelegateContainer r;
        r.m_func = DelegateFunc::From(func);
        r.m_argCount = int(sizeof...(P));
        r.m_invoke = reinterpret_cast<void (*)()>(&CallFree<R (*)(P...), sizeof...(P)>);
        AddCall(r);
    }

    // Appends the record unless one with the same object and function is
    // bound; true when it was already there. Records come from AddFunc of a
    // delegate with the same argument types (their caller is typed).
    bool AddCall(const DelegateContainer& record);

    void Run(A1 a1, A2 a2, A3 a3);
    void operator()() { Run(A1(), A2(), A3()); }
    void operator()(A1 a1) { Run(a1, A2(), A3()); }
    void operator()(A1 a1, A2 a2) { Run(a1, a2, A3()); }
    void operator()(A1 a1, A2 a2, A3 a3) { Run(a1, a2, a3); }

    void Delete(const void* obj) override { Remove(obj, nullptr, nullptr); }
    template <class C, class CF, class R, class... P>
    void Delete(C* obj, R (CF::*func)(P...)) {
        DelegateFunc f = DelegateFunc::From(func);
        Remove(obj, DelegateStaticListenerPart(obj), &f);
    }
    template <class C, class CF, class R, class... P>
    void Delete(C* obj, R (CF::*func)(P...) const) {
        DelegateFunc f = DelegateFunc::From(func);
        Remove(obj, DelegateStaticListenerPart(obj), &f);
    }
    template <class R, class... P>
    void Delete(R (*func)(P...)) {
        DelegateFunc f = DelegateFunc::From(func);
        Remove(nullptr, nullptr, &f);
    }

    // Live bindings, in binding order.
    int GetCount() const;

protected:
    using Invoker = void (*)(const DelegateContainer&, const A1&, const A2&, const A3&);

    // The typed callers. Each callee gets its own copy of the arguments.
    template <class C, class F, size_t K>
    static void CallMember(const DelegateContainer& r, const A1& a1, const A2& a2, const A3& a3) {
        C* obj = static_cast<C*>(r.m_obj);
        F f = r.m_func.template To<F>();
        if constexpr (K == 0) (obj->*f)();
        else if constexpr (K == 1) (obj->*f)(A1(a1));
        else if constexpr (K == 2) (obj->*f)(A1(a1), A2(a2));
        else (obj->*f)(A1(a1), A2(a2), A3(a3));
        (void)a1, (void)a2, (void)a3;
    }
    template <class F, size_t K>
    static void CallFree(const DelegateContainer& r, const A1& a1, const A2& a2, const A3& a3) {
        F f = r.m_func.template To<F>();
        if constexpr (K == 0) f();
        else if constexpr (K == 1) f(A1(a1));
        else if constexpr (K == 2) f(A1(a1), A2(a2));
        else f(A1(a1), A2(a2), A3(a3));
        (void)a1, (void)a2, (void)a3;
    }

    template <class C, class F, size_t K>
    void AddMember(C* obj, F func) {
        static_assert(K <= 3, "a delegate passes at most three arguments");
        if (!obj || !func) return;    // a member needs an object to be called on
        DelegateContainer r;
        r.m_obj = const_cast<void*>(static_cast<const void*>(obj));
        r.m_objDeleg = DelegateListenerPart(obj);
        r.m_func = DelegateFunc::From(func);
        r.m_argCount = int(K);
        r.m_invoke = reinterpret_cast<void (*)()>(&CallMember<C, F, K>);
        AddCall(r);
    }

    // Removes the bindings of obj (or of its listener part), only those of
    // func when it is given; during a Run they are marked and freed later.
    void Remove(const void* obj, const void* listener, const DelegateFunc* func);
    void Compact();
    std::vector<DelegateContainer> LiveRecords() const;

    // One frame per Run in progress, innermost first; the destructor tells
    // every frame that the delegate is gone.
    struct RunFrame {
        RunFrame* outer;
        bool destroyed;
    };

    std::vector<DelegateContainer> m_call;
    RunFrame* m_running = nullptr;
    bool m_hasRemoved = false;
};

// A delegate that keeps one value per argument and replays them.
template <class A1 = void*, class A2 = void*, class A3 = void*>
class ValueDelegate : public Delegate<A1, A2, A3>, public IValueDelegate {
public:
    ValueDelegate() : m_p1(), m_p2(), m_p3() {}
    ValueDelegate(const ValueDelegate& other)
        : Delegate<A1, A2, A3>(other), IValueDelegate(), m_p1(other.m_p1), m_p2(other.m_p2), m_p3(other.m_p3) {}
    ValueDelegate& operator=(const ValueDelegate&) = default;

    void SetValues(A1 p1) { m_p1 = p1; }
    void SetValues(A1 p1, A2 p2) { m_p1 = p1; m_p2 = p2; }
    void SetValues(A1 p1, A2 p2, A3 p3) { m_p1 = p1; m_p2 = p2; m_p3 = p3; }
    void RunWithVal() override { this->Run(m_p1, m_p2, m_p3); }

    A1 m_p1;
    A2 m_p2;
    A3 m_p3;
};

// --- Delegate members ----------------------------------------------------

template <class A1, class A2, class A3>
Delegate<A1, A2, A3>& Delegate<A1, A2, A3>::operator=(const Delegate& other) {
    if (this == &other) return *this;
    std::vector<DelegateContainer> copy = other.LiveRecords();
    if (m_running) {
        // The running walk keeps its indices: old records are only marked.
        for (DelegateContainer& r : m_call) r.m_removed = true;
        m_hasRemoved = true;
        m_call.insert(m_call.end(), copy.begin(), copy.end());
    } else {
        m_call = std::move(copy);
    }
    return *this;
}

template <class A1, class A2, class A3>
Delegate<A1, A2, A3>::~Delegate() {
    for (RunFrame* f = m_running; f; f = f->outer) f->destroyed = true;
    CDelegateManager::Get()->DeleteDeleg(this);
}

template <class A1, class A2, class A3>
bool Delegate<A1, A2, A3>::AddCall(const DelegateContainer& record) {
    for (const DelegateContainer& r : m_call)
        if (!r.m_removed && r.m_obj == record.m_obj && r.m_func == record.m_func) return true;
    m_call.push_back(record);
    m_call.back().m_removed = false;
    return false;
}

template <class A1, class A2, class A3>
void Delegate<A1, A2, A3>::Run(A1 a1, A2 a2, A3 a3) {
    RunFrame frame{m_running, false};
    m_running = &frame;
    // A callback that throws must not leave this frame registered after the
    // stack is gone.
    struct Unwind {
        Delegate* self;
        RunFrame* frame;
        ~Unwind() {
            if (frame && !frame->destroyed) self->m_running = frame->outer;
        }
    } unwind{this, &frame};
    // Indices stay valid while callbacks append; the size is read anew each
    // time so that appended bindings are called in this walk too.
    for (size_t i = 0; i < m_call.size(); ++i) {
        DelegateContainer r = m_call[i];
        if (r.m_removed || r.m_argCount < 0 || r.m_argCount > 3 || !r.m_invoke) continue;
        reinterpret_cast<Invoker>(r.m_invoke)(r, a1, a2, a3);
        if (frame.destroyed) return;    // a callback destroyed this delegate
    }
    unwind.frame = nullptr;
    m_running = frame.outer;
    if (!m_running && m_hasRemoved) Compact();
}

template <class A1, class A2, class A3>
void Delegate<A1, A2, A3>::Remove(const void* obj, const void* listener, const DelegateFunc* func) {
    for (DelegateContainer& r : m_call) {
        if (r.m_removed) continue;
        bool sameObject = r.m_obj == obj || (r.m_objDeleg && (r.m_objDeleg == obj || r.m_objDeleg == listener));
        if (!sameObject || (func && !(r.m_func == *func))) continue;
        r.m_removed = true;
        m_hasRemoved = true;
    }
    if (!m_running && m_hasRemoved) Compact();
}

template <class A1, class A2, class A3>
void Delegate<A1, A2, A3>::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < m_call.size(); ++i)
        if (!m_call[i].m_removed) m_call[kept++] = m_call[i];
    m_call.resize(kept);
    m_hasRemoved = false;
}

template <class A1, class A2, class A3>
std::vector<DelegateContainer> Delegate<A1, A2, A3>::LiveRecords() const {
    std::vector<DelegateContainer> live;
    for (const DelegateContainer& r : m_call)
        if (!r.m_removed) live.push_back(r);
    return live;
}

template <class A1, class A2, class A3>
int Delegate<A1, A2, A3>::GetCount() const {
    int n = 0;
    for (const DelegateContainer& r : m_call) n += r.m_removed ? 0 : 1;
    return n;
}
