#pragma once
// Call actions: a plain call placed in a timeline. It takes no time; when
// the timeline reaches it, it calls its bound functions once with values
// fixed when it was built, and finishes.
//
// The call is a value delegate, so a bound listener (an IDelegateCalled)
// that dies first loses its binding and nothing is called. A bound scene
// node is watched by its id as well: once the node is gone the action
// calls nothing, whatever the node's class.
//
//   layer->Run(ActWait(1) + ActCallFunc(node, &IChildable::Destroy));
//   layer->Run(ActCallFunc(layer, &CLayer::AddChild, child, 0));
//   layer->Run(ActCallFunc(&PlaySoundByName, std::string("AmberInPlace")));

#include "framework/action.h"
#include "framework/checked_cast.h"
#include "framework/childable.h"
#include "framework/delegate.h"

#include <type_traits>

template <class A1 = void*, class A2 = void*, class A3 = void*>
class CActCallFunc : public CActionImpl, public ValueDelegate<A1, A2, A3> {
public:
    CActCallFunc() = default;
    // The flags and id, every binding and the stored values; a copy of an
    // action that has made its call is finished and makes none.
    CActCallFunc(const CActCallFunc& other) = default;

    CActionImpl* Clone() override { return new CActCallFunc(*this); }
    // A call has no direction: a reversed sequence still makes its calls.
    CActionImpl* Reverse() override { return Clone(); }
    // Makes the call now unless it is made already or the action is paused.
    void Finish() override { Step(0); }
    float GetDuration() override { return 0; }
    void Update(float dt) override {
        (void)dt;
        // Finished before the call, so that a callback that finishes the
        // timeline around this action does not make the call twice.
        SetFinished();
        if (m_nodeId == 0 || IChildable::IsAlive(m_nodeId)) this->RunWithVal();
    }

    // The scene node whose death cancels the call; 0 watches none.
    void WatchNode(int id) { m_nodeId = id; }

private:
    int m_nodeId = 0;
};

namespace act_call_func {

template <class P>
using Value = std::decay_t<P>;

// The id of obj when it is a scene node, else 0.
template <class C>
int NodeId(C* obj) {
    using Plain = std::remove_cv_t<C>;
    if constexpr (std::is_polymorphic_v<Plain>) {
        IChildable* node = CheckedCast<IChildable>(const_cast<Plain*>(obj));
        return node ? node->GetId() : 0;
    } else {
        return 0;
    }
}

template <class A, class C, class F>
A* Bind(C* obj, F func) {
    A* a = new A();
    a->AddFunc(obj, func);
    a->WatchNode(NodeId(obj));
    return a;
}

template <class A, class F>
A* BindFree(F func) {
    A* a = new A();
    a->AddFunc(func);
    return a;
}

// Keeps a type out of deduction, so that a value converts to the parameter.
template <class T>
struct Same {
    using type = T;
};
template <class T>
using NoDeduce = typename Same<T>::type;

}  // namespace act_call_func

// Members without parameters (results are dropped).
template <class C, class CF, class R>
CAction ActCallFunc(C* obj, R (CF::*func)()) {
    return CAction(act_call_func::Bind<CActCallFunc<>>(obj, func));
}
template <class C, class CF, class R>
CAction ActCallFunc(C* obj, R (CF::*func)() const) {
    return CAction(act_call_func::Bind<CActCallFunc<>>(obj, func));
}

// Members with one to three parameters and their values, copied now.
template <class C, class CF, class R, class P1>
CAction ActCallFunc(C* obj, R (CF::*func)(P1), act_call_func::NoDeduce<act_call_func::Value<P1>> v1) {
    auto* a = act_call_func::Bind<CActCallFunc<act_call_func::Value<P1>>>(obj, func);
    a->SetValues(v1);
    return CAction(a);
}
template <class C, class CF, class R, class P1>
CAction ActCallFunc(C* obj, R (CF::*func)(P1) const, act_call_func::NoDeduce<act_call_func::Value<P1>> v1) {
    auto* a = act_call_func::Bind<CActCallFunc<act_call_func::Value<P1>>>(obj, func);
    a->SetValues(v1);
    return CAction(a);
}
template <class C, class CF, class R, class P1, class P2>
CAction ActCallFunc(C* obj, R (CF::*func)(P1, P2), act_call_func::NoDeduce<act_call_func::Value<P1>> v1,
                    act_call_func::NoDeduce<act_call_func::Value<P2>> v2) {
    auto* a = act_call_func::Bind<CActCallFunc<act_call_func::Value<P1>, act_call_func::Value<P2>>>(obj, func);
    a->SetValues(v1, v2);
    return CAction(a);
}
template <class C, class CF, class R, class P1, class P2, class P3>
CAction ActCallFunc(C* obj, R (CF::*func)(P1, P2, P3), act_call_func::NoDeduce<act_call_func::Value<P1>> v1,
                    act_call_func::NoDeduce<act_call_func::Value<P2>> v2,
                    act_call_func::NoDeduce<act_call_func::Value<P3>> v3) {
    using namespace act_call_func;
    auto* a = Bind<CActCallFunc<Value<P1>, Value<P2>, Value<P3>>>(obj, func);
    a->SetValues(v1, v2, v3);
    return CAction(a);
}

// Free functions with zero to three parameters and their values.
template <class R>
CAction ActCallFunc(R (*func)()) {
    return CAction(act_call_func::BindFree<CActCallFunc<>>(func));
}
template <class R, class P1>
CAction ActCallFunc(R (*func)(P1), act_call_func::NoDeduce<act_call_func::Value<P1>> v1) {
    auto* a = act_call_func::BindFree<CActCallFunc<act_call_func::Value<P1>>>(func);
    a->SetValues(v1);
    return CAction(a);
}
template <class R, class P1, class P2>
CAction ActCallFunc(R (*func)(P1, P2), act_call_func::NoDeduce<act_call_func::Value<P1>> v1,
                    act_call_func::NoDeduce<act_call_func::Value<P2>> v2) {
    auto* a = act_call_func::BindFree<CActCallFunc<act_call_func::Value<P1>, act_call_func::Value<P2>>>(func);
    a->SetValues(v1, v2);
    return CAction(a);
}
template <class R, class P1, class P2, class P3>
CAction ActCallFunc(R (*func)(P1, P2, P3), act_call_func::NoDeduce<act_call_func::Value<P1>> v1,
                    act_call_func::NoDeduce<act_call_func::Value<P2>> v2,
                    act_call_func::NoDeduce<act_call_func::Value<P3>> v3) {
    using namespace act_call_func;
    auto* a = BindFree<CActCallFunc<Value<P1>, Value<P2>, Value<P3>>>(func);
    a->SetValues(v1, v2, v3);
    return CAction(a);
}
