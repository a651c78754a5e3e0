/*
 * Checks delegates: lists of bindings to members and free functions that are called in binding
 * order and lose a binding when its listener dies. Callbacks append a short text to one global
 * log, which the fixture clears before each test, and the tests compare that log with the expected
 * order of calls. The later tests change the delegate from inside its own callbacks: listeners
 * die, bindings come and go, runs nest, the delegate itself is destroyed or a callback throws.
 */
#include "framework/delegate.h"

#include "framework/money.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every call lands here as "<who>:<what>".
std::vector<std::string> g_calls;

struct Listener : IDelegateCalled {
    explicit Listener(std::string name) : name(std::move(name)) {}
    std::string name;
    void Ping() { g_calls.push_back(name + ":ping"); }
    void Pong() { g_calls.push_back(name + ":pong"); }
    void One(int a) { g_calls.push_back(name + ":" + std::to_string(a)); }
    void Three(int a, int b, int c) {
        g_calls.push_back(name + ":" + std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    int Counted() const {
        g_calls.push_back(name + ":const");
        return 1;
    }
};

// A listener whose IDelegateCalled part does not start at its address.
struct Payload {
    // As the first base with a virtual table and data, this pushes the IDelegateCalled part to a
    // later address, so the bound object pointer and the listener pointer differ.
    virtual ~Payload() = default;
    int pad[3] = {};
};
struct OffsetListener : Payload, IDelegateCalled {
    void Ping() { g_calls.push_back("offset:ping"); }
};

// Not a listener: its bindings outlive it unless removed by hand.
struct Plain {
    void Ping() { g_calls.push_back("plain:ping"); }
};

// A base that is no listener, of an object that is one.
struct Node {
    // A virtual destructor makes Node polymorphic, so the real type of an object can be found
    // through a Node pointer.
    virtual ~Node() = default;
    void Ping() { g_calls.push_back("node:ping"); }
};
struct LayerLike : Node, IDelegateCalled {};

void FreeNone() { g_calls.push_back("free"); }
void FreeText(const std::string& s) { g_calls.push_back("text:" + s); }

class DelegateTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    using Calls = std::vector<std::string>;
};

}  // namespace

TEST_F(DelegateTest, CallsBindingsOnceEachInBindingOrder) {
    Listener a("a"), b("b");
    Delegate<> d;
    d.AddFunc(&a, &Listener::Ping);
    d.AddFunc(&b, &Listener::Ping);
    d.AddFunc(&a, &Listener::Pong);
    d.AddFunc(&FreeNone);
    d.AddFunc(&a, &Listener::Ping);    // already bound
    d.AddFunc(&FreeNone);
    d();
    EXPECT_EQ(g_calls, (Calls{"a:ping", "b:ping", "a:pong", "free"}));
    // Six calls, two of them duplicates, leave four records.
    EXPECT_EQ(d.GetCount(), 4);
}

TEST_F(DelegateTest, AddCallTellsWhetherTheBindingWasThere) {
    Listener a("a");
    Delegate<> d;
    DelegateContainer r;
    r.m_obj = &a;
    r.m_func = DelegateFunc::From(&Listener::Ping);
    // A binding is identified by object and function together; false means it was new and has been
    // stored, true that it was already there.
    EXPECT_FALSE(d.AddCall(r));
    EXPECT_TRUE(d.AddCall(r));
    EXPECT_EQ(d.GetCount(), 1);
}

TEST_F(DelegateTest, EachBindingGetsTheLeadingArguments) {
    Listener a("a");
    Delegate<int, int, int> d;
    d.AddFunc(&a, &Listener::Ping);
    d.AddFunc(&a, &Listener::One);
    d.AddFunc(&a, &Listener::Three);
    d.AddFunc(&a, &Listener::Counted);    // const member, result dropped
    d.Run(1, 2, 3);
    d(7);    // missing arguments are zero
    // Three joins its digits without separators, so 700 is 7, 0, 0 from the call with one
    // argument.
    EXPECT_EQ(g_calls, (Calls{"a:ping", "a:1", "a:123", "a:const", "a:ping", "a:7", "a:700", "a:const"}));
}

TEST_F(DelegateTest, EveryCallbackGetsItsOwnCopyOfTheArgument) {
    struct Spender : IDelegateCalled {
        std::vector<int> seen;
        void Take(SMoney m) {
            seen.push_back(m["Gold"]);
            m["Gold"] = 0;    // changes only this copy
        }
    } x, y;
    Delegate<SMoney> d;
    d.AddFunc(&x, &Spender::Take);
    d.AddFunc(&y, &Spender::Take);
    SMoney purse;
    purse["Gold"] = 5;
    d(purse);
    // With one shared value y would see 0, because x is called first and empties what it gets.
    EXPECT_EQ(x.seen, std::vector<int>{5});
    EXPECT_EQ(y.seen, std::vector<int>{5});
    EXPECT_EQ(purse["Gold"], 5);

    Delegate<std::string> text;
    text.AddFunc(&FreeText);
    text("hello");
    EXPECT_EQ(g_calls, (Calls{"text:hello"}));
}

TEST_F(DelegateTest, DeleteRemovesByObjectOrByObjectAndFunction) {
    Listener a("a"), b("b");
    Delegate<> d;
    d.AddFunc(&a, &Listener::Ping);
    d.AddFunc(&a, &Listener::Pong);
    d.AddFunc(&b, &Listener::Ping);
    d.AddFunc(&FreeNone);
    d.Delete(&a, &Listener::Pong);
    d();
    EXPECT_EQ(g_calls, (Calls{"a:ping", "b:ping", "free"}));
    g_calls.clear();
    // Removes whatever a still has bound, here only Ping, since Pong went above.
    d.Delete(&a);
    d.Delete(&FreeNone);
    d.Delete(&b, &Listener::Pong);    // not bound: nothing happens
    d();
    EXPECT_EQ(g_calls, (Calls{"b:ping"}));
}

TEST_F(DelegateTest, DyingListenersAreForgottenByEveryDelegate) {
    Delegate<> d1, d2;
    auto a = std::make_unique<Listener>("a");
    auto off = std::make_unique<OffsetListener>();
    auto layer = std::make_unique<LayerLike>();
    Listener b("b");
    d1.AddFunc(a.get(), &Listener::Ping);
    d1.AddFunc(&b, &Listener::Ping);
    d2.AddFunc(a.get(), &Listener::Pong);
    d2.AddFunc(off.get(), &OffsetListener::Ping);
    // Bound through a base that is no listener: still forgotten, because
    // the whole object is one.
    d2.AddFunc(static_cast<Node*>(layer.get()), &Node::Ping);
    // The copy has to be known to the listeners as well, or a's death below would leave a dangling
    // pointer in it.
    Delegate<> copy(d1);
    a.reset();
    off.reset();
    layer.reset();
    d1();
    d2();
    copy();
    // One ping comes from d1 and one from the copy; d2 has nothing left to call.
    EXPECT_EQ(g_calls, (Calls{"b:ping", "b:ping"}));
    EXPECT_EQ(d2.GetCount(), 0);
}

TEST_F(DelegateTest, BindingsOnNonListenersStayUntilRemoved) {
    Plain p;
    Delegate<> d;
    d.AddFunc(&p, &Plain::Ping);
    {
        Listener other("x");    // another object dying does not touch it
    }
    d();
    d.Delete(&p);
    d();
    EXPECT_EQ(g_calls, (Calls{"plain:ping"}));
}

TEST_F(DelegateTest, CopiesHoldTheirOwnBindings) {
    Listener a("a"), b("b");
    Delegate<> d;
    d.AddFunc(&a, &Listener::Ping);
    Delegate<> copy(d);
    copy.AddFunc(&b, &Listener::Ping);
    // Empties d but not the copy, so d() below logs nothing.
    d.Delete(&a);
    d();
    copy();
    EXPECT_EQ(g_calls, (Calls{"a:ping", "b:ping"}));

    Delegate<> assigned;
    assigned.AddFunc(&FreeNone);
    // Assignment replaces the old bindings: the free function is not called afterwards.
    assigned = copy;
    g_calls.clear();
    assigned();
    EXPECT_EQ(g_calls, (Calls{"a:ping", "b:ping"}));
}

TEST_F(DelegateTest, DestroyedDelegatesLeaveTheRegistry) {
    Listener survivor("s");
    {
        auto a = std::make_unique<Listener>("a");
        auto d = std::make_unique<Delegate<>>();
        d->AddFunc(a.get(), &Listener::Ping);
        d.reset();
        a.reset();    // would visit the freed delegate if it were still registered
    }
    Delegate<> live;
    live.AddFunc(&survivor, &Listener::Ping);
    live();
    EXPECT_EQ(g_calls, (Calls{"s:ping"}));
}

TEST_F(DelegateTest, ValueDelegatesReplayTheirValues) {
    Listener a("a");
    ValueDelegate<int, int, int> v;
    v.AddFunc(&a, &Listener::Three);
    v.SetValues(4, 5);
    // Takes the stored values along with the bindings: the copy keeps 4, 5 and the 0 of the
    // omitted third, while v goes on to 1, 2, 3.
    ValueDelegate<int, int, int> copy(v);
    v.SetValues(1, 2, 3);
    v.RunWithVal();
    IValueDelegate& asInterface = copy;
    asInterface.RunWithVal();
    EXPECT_EQ(g_calls, (Calls{"a:123", "a:450"}));

    ValueDelegate<SMoney, std::string> empty;
    EXPECT_TRUE(empty.m_p1.IsEmpty());
    EXPECT_EQ(empty.m_p2, "");
    EXPECT_EQ(empty.m_p3, nullptr);
}

// What callbacks do to the delegate that is running them.
namespace {

// Logs its name and then runs a callback supplied by the test, which may change or destroy the
// delegate or the actor itself.
struct Actor : IDelegateCalled {
    std::string name;
    std::function<void()> action;
    explicit Actor(std::string n, std::function<void()> a = {}) : name(std::move(n)), action(std::move(a)) {}
    void Act() {
        // Logged before the action, because the action may delete this actor; no member may be
        // touched afterwards.
        g_calls.push_back(name);
        // An empty std::function throws when called, so actors without an action skip it.
        if (action) action();
    }
};

}  // namespace

TEST_F(DelegateTest, ListenerDyingDuringRunIsSkipped) {
    Delegate<> d;
    auto later = std::make_unique<Actor>("later");
    auto self = std::make_unique<Actor>("self");
    Actor killer("killer", [&] { later.reset(); });
    self->action = [&] { self.reset(); };    // destroys itself in its own callback
    d.AddFunc(self.get(), &Actor::Act);
    d.AddFunc(&killer, &Actor::Act);
    d.AddFunc(later.get(), &Actor::Act);
    d();
    EXPECT_EQ(g_calls, (Calls{"self", "killer"}));
    // Only killer is left: the records of both dead listeners are gone once the run is over.
    EXPECT_EQ(d.GetCount(), 1);
    g_calls.clear();
    d();
    EXPECT_EQ(g_calls, (Calls{"killer"}));
}

TEST_F(DelegateTest, BindingAndUnbindingDuringRun) {
    Delegate<> d;
    Actor tail("tail");
    Actor early("early");
    Actor adder("adder");
    Actor remover("remover");
    adder.action = [&] { d.AddFunc(&tail, &Actor::Act); };    // many appends may move the records
    // Early has already run in this walk, so its removal shows only in the next one. The remover
    // also drops its own record while it is being called, and of the 100 appends only the first
    // adds one.
    remover.action = [&] {
        d.Delete(&early);
        d.Delete(&remover, &Actor::Act);
        for (int i = 0; i < 100; ++i) d.AddFunc(&FreeNone);    // a duplicate after the first
    };
    d.AddFunc(&early, &Actor::Act);
    d.AddFunc(&adder, &Actor::Act);
    d.AddFunc(&remover, &Actor::Act);
    d();
    // The appended bindings run later in the same walk.
    EXPECT_EQ(g_calls, (Calls{"early", "adder", "remover", "tail", "free"}));
    g_calls.clear();
    d();
    // Adder binds tail again in this run, but it is already bound, so it is still called once.
    EXPECT_EQ(g_calls, (Calls{"adder", "tail", "free"}));
}

TEST_F(DelegateTest, RebindingARemovedListenerDuringRunCallsItAgain) {
    Delegate<> d;
    Actor a("a");
    // The removed record is not revived in place: the new binding goes to the end, behind b, and
    // the same walk still reaches it, giving a, b, a.
    Actor b("b", [&] {
        d.Delete(&a);
        d.AddFunc(&a, &Actor::Act);
    });
    d.AddFunc(&a, &Actor::Act);
    d.AddFunc(&b, &Actor::Act);
    d();
    EXPECT_EQ(g_calls, (Calls{"a", "b", "a"}));
    EXPECT_EQ(d.GetCount(), 2);
}

TEST_F(DelegateTest, NestedRunsAndADelegateDestroyedByItsOwnCallback) {
    // A button-like owner whose click handler closes it.
    struct Owner : IDelegateCalled {
        Delegate<> onClick;
    };
    auto owner = std::make_unique<Owner>();
    int depth = 0;
    Actor nested("nested", [&] {
        // The counter lets only the first call recurse. The inner run logs nested, reaches closer
        // and frees the owner, so both walks must stop without reading the delegate again, and
        // after is not called.
        if (depth++ == 0) owner->onClick();    // runs the same delegate again
    });
    Actor closer("closer", [&] { owner.reset(); });
    Actor after("after");
    owner->onClick.AddFunc(&nested, &Actor::Act);
    owner->onClick.AddFunc(&closer, &Actor::Act);
    owner->onClick.AddFunc(&after, &Actor::Act);
    owner->onClick();
    // The inner run reached the closer; neither run touches the freed delegate.
    EXPECT_EQ(g_calls, (Calls{"nested", "nested", "closer"}));
    EXPECT_TRUE(owner == nullptr);
}

TEST_F(DelegateTest, RemovalDuringNestedRunIsFinishedByTheOuterRun) {
    Delegate<int> d;
    Actor victim("victim");
    struct Reenter : IDelegateCalled {
        Delegate<int>* d;
        Actor* victim;
        void Go(int level) {
            g_calls.push_back("go" + std::to_string(level));
            if (level == 0) {
                (*d)(1);
                // The inner run is over here and has already called victim. The outer walk still
                // stands on this record, so it must skip victim and drop its record when it ends.
                d->Delete(victim);
            }
        }
    } r{};
    r.d = &d;
    r.victim = &victim;
    d.AddFunc(&r, &Reenter::Go);
    d.AddFunc(&victim, &Actor::Act);
    d(0);
    EXPECT_EQ(g_calls, (Calls{"go0", "go1", "victim"}));
    EXPECT_EQ(d.GetCount(), 1);
}

TEST_F(DelegateTest, ACallbackThatThrowsLeavesTheDelegateUsable) {
    auto d = std::make_unique<Delegate<>>();
    // Captured by reference, so clearing it below makes the same actor return normally.
    bool fail = true;
    Actor thrower("thrower", [&] {
        if (fail) throw std::runtime_error("boom");
    });
    Actor closer("closer", [&] { d.reset(); });
    d->AddFunc(&thrower, &Actor::Act);
    EXPECT_THROW((*d)(), std::runtime_error);
    // The thrown-through run is over: a removal now is done at once, and a
    // run that destroys the delegate walks only its own frame.
    fail = false;
    d->AddFunc(&closer, &Actor::Act);
    (*d)();
    // One entry comes from the run that threw, two from the run that destroyed the delegate.
    EXPECT_EQ(g_calls, (Calls{"thrower", "thrower", "closer"}));
    EXPECT_TRUE(d == nullptr);
}
