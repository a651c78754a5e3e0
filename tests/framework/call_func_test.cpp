#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/layer.h"
#include "framework/money.h"

#include "scene_probes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using probes::Log;

namespace {

// A listener in the manner of the level: nothing but IDelegateCalled.
class Purse : public IDelegateCalled {
public:
    void AddMoney(SMoney amount, IChildable* source) {
        Log().push_back("add " + std::to_string(int(amount["gold"])) + (source ? " from " + source->GetName() : ""));
        amount["gold"] = 0;    // the callee's own copy
    }
    void Say(const std::string& text) { Log().push_back(text); }
    int Count() const {
        Log().push_back("count");
        return 3;
    }
};

int g_freeCalls = 0;
void Free0() { ++g_freeCalls; }
void Free1(int a) { g_freeCalls += a; }
bool Free3(int a, float b, const std::string& c) {
    g_freeCalls += a + int(b) + int(c.size());
    return true;
}

int Count(const std::string& entry) { return int(std::count(Log().begin(), Log().end(), entry)); }

class CallFuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        g_freeCalls = 0;
    }
    IActionable owner;
};

TEST_F(CallFuncTest, CallsOnceAtItsFirstStepWithTheValuesItWasBuiltWith) {
    Purse purse;
    CLayer source;
    source.SetName("chest");
    SMoney reward;
    reward["gold"] = 5;
    std::string text = "AmberInPlace";
    CAction add = ActCallFunc(&purse, &Purse::AddMoney, reward, &source);
    CAction say = ActCallFunc(&purse, &Purse::Say, text);
    reward["gold"] = 99;    // later changes of the caller's variables do not reach it
    text = "changed";
    EXPECT_EQ(add.GetImpl()->GetDuration(), 0);
    CAction both = add + say;
    CAction again = both.Clone();
    owner.Run(both);
    owner.Run(again);
    for (int i = 0; i < 4; ++i) owner.UpdateActions(0.1f);
    // Each call gets its own copy: the first callee's change is not seen.
    EXPECT_EQ(Count("add 5 from chest"), 2);
    EXPECT_EQ(Count("AmberInPlace"), 2);
    EXPECT_EQ(Log().size(), 4u);
    EXPECT_FALSE(owner.HasActions());
}

TEST_F(CallFuncTest, FinishCallsAtOnceButNeverTwiceAndNotWhilePaused) {
    Purse purse;
    CAction h = ActCallFunc(&purse, &Purse::Say, std::string("now"));
    CActionImpl* impl = h.GetImpl();
    impl->Finish();
    EXPECT_EQ(probes::Joined(), "now");
    EXPECT_TRUE(impl->IsFinished());
    impl->Finish();
    impl->Step(1);
    CAction copy(impl->Clone());    // a clone of a call that has run is finished
    copy.GetImpl()->Step(1);
    CAction back(impl->Reverse());
    back.GetImpl()->Step(1);
    EXPECT_EQ(probes::Joined(), "now");

    CAction paused = ActCallFunc(&purse, &Purse::Say, std::string("paused"));
    paused.GetImpl()->SetPaused(true);
    paused.GetImpl()->Finish();
    EXPECT_FALSE(paused.GetImpl()->IsFinished());
    EXPECT_EQ(probes::Joined(), "now");

    // A reversed, unplayed call makes the same call.
    CAction fresh = ActCallFunc(&purse, &Purse::Say, std::string("again"));
    CAction rev(fresh.GetImpl()->Reverse());
    owner.Run(rev);
    owner.UpdateActions(0);
    EXPECT_EQ(probes::Joined(), "now again");
}

TEST_F(CallFuncTest, ABoundListenerThatDiesFirstIsNotCalled) {
    Purse* purse = new Purse();
    CAction seq = ActWait(1) + ActCallFunc(purse, &Purse::Say, std::string("late"));
    owner.Run(seq);
    owner.UpdateActions(0.5f);
    delete purse;
    owner.UpdateActions(0.5f);
    owner.UpdateActions(0.5f);
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_EQ(probes::Joined(), "");

    // A destroyed layer: its binding goes with it.
    CLayer scene;
    CLayer* layer = new CLayer();
    scene.AddChild(layer, 0);
    CAction clear = ActWait(0.5f) + ActCallFunc(layer, &CLayer::RemoveAllChildren);
    scene.Run(clear);
    layer->Destroy();
    for (int i = 0; i < 3; ++i) scene.UpdateTree(0.5f);
    EXPECT_FALSE(clear.IsRunning());
}

TEST_F(CallFuncTest, BuildersForTheShapesTheProgramUses) {
    // Node operations: a child joins a layer at its turn; a node pauses and
    // destroys itself (results are dropped).
    CLayer scene;
    CLayer* node = new CLayer();
    CAction steps = ActCallFunc(&scene, &CLayer::AddChild, static_cast<IChildable*>(node), 0) +
                    ActCallFunc(static_cast<IChildable*>(node), &IChildable::SetPause, true) +
                    ActCallFunc(static_cast<IChildable*>(node), &IChildable::Destroy);
    scene.Run(steps);
    scene.UpdateTree(0.1f);
    EXPECT_TRUE(scene.HasChild(node));
    scene.UpdateTree(0.1f);
    EXPECT_TRUE(node->IsPaused());
    scene.UpdateTree(0.1f);
    scene.UpdateTree(0.1f);
    EXPECT_EQ(scene.GetChildCount(), 0);

    // Free functions with zero to three values, a const member.
    Purse purse;
    owner.Run(ActCallFunc(&Free0) + ActCallFunc(&Free1, 10) + ActCallFunc(&Free3, 100, 2.5f, std::string("abc")) +
              ActCallFunc(&purse, &Purse::Count));
    for (int i = 0; i < 4; ++i) owner.UpdateActions(0.1f);
    EXPECT_EQ(g_freeCalls, 1 + 10 + 105);
    EXPECT_EQ(probes::Joined(), "count");
}

}  // namespace
