#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/layer.h"

#include "platform/window/message_box.h"
#include "scene_probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using probes::Log;
using probes::ProbeAction;

namespace {

// A node whose members the call actions bind; logs every call.
class Target : public CLayer {
public:
    explicit Target(std::string name) { SetName(name); }
    void Ping() { Log().push_back(GetName() + ".ping"); }
    void Stop(CAction* h) {
        Log().push_back(GetName() + ".stop");
        h->Stop();
    }
    void FinishIt(CAction* h) {
        Log().push_back(GetName() + ".finish");
        h->Finish();
    }
};

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }

    // Runs updates of dt until the handle's action ends; the number taken.
    int UpdatesUntilDone(CAction& h, float dt, int limit = 100) {
        for (int n = 1; n <= limit; ++n) {
            owner.UpdateActions(dt);
            if (!h.IsRunning()) return n;
        }
        return -1;
    }

    plat::MessageBoxRecorder boxes;
    IActionable owner;
};

TEST_F(TimingTest, ACallAfterAWaitRunsOneUpdateAfterTheWaitEnds) {
    Target t("t");
    CAction seq = ActWait(1) + ActCallFunc(&t, &Target::Ping);
    EXPECT_FLOAT_EQ(seq.GetImpl()->GetDuration(), 1);    // the call adds nothing
    owner.Run(seq);
    for (int i = 1; i <= 3; ++i) owner.UpdateActions(0.4f);
    EXPECT_EQ(probes::Joined(), "");
    owner.UpdateActions(0.4f);
    EXPECT_EQ(probes::Joined(), "t.ping");
    EXPECT_FALSE(seq.IsRunning());
}

TEST_F(TimingTest, ASequenceOfGroupsPlaysEachGroupToItsLongestMember) {
    Target node("n");
    node.SetOpacity(1);
    CAction first = ActMove(&node, vec2(0, 0), vec2(100, 0), 1, 0, 0) | ActWait(0.5f);
    CAction second = ActCallFunc(&node, &Target::Ping) | ActOpacity(&node, 1, 0, 0.5f, 0, 0);
    CAction seq = first + second;
    EXPECT_FLOAT_EQ(seq.GetImpl()->GetDuration(), 1.5f);
    owner.Run(seq);

    struct Step {
        float x, opacity;
        const char* log;
        bool running;
    };
    const Step steps[] = {
        {50, 1, "", true},         // both members of the first group run
        {100, 1, "", true},        // the move ends: so does the group
        {100, 0, "n.ping", false}, // the second group starts, calls and fades out at once
    };
    for (const Step& s : steps) {
        owner.UpdateActions(0.5f);
        EXPECT_FLOAT_EQ(node.GetPos().x, s.x);
        EXPECT_NEAR(node.GetOpacity(), s.opacity, 1e-3);
        EXPECT_EQ(probes::Joined(), s.log);
        EXPECT_EQ(seq.IsRunning(), s.running);
    }
}

TEST_F(TimingTest, RepeatsStartEachRepetitionAtTheNextUpdate) {
    // The rest of the step that ends a repetition is not carried into the
    // next one: every repetition takes whole updates.
    struct Case {
        int count;
        float wait;
        float dt;
        int updates;
    };
    const Case cases[] = {
        {3, 0.5f, 0.4f, 6},    // 0.4, 0.8 | 0.4, 0.8 | 0.4, 0.8
        {3, 0.5f, 0.5f, 3},
        {2, 1.0f, 0.3f, 8},
        {1, 0.0f, 0.1f, 1},
    };
    for (const Case& c : cases) {
        CAction rep = ActRepeat(c.count, ActWait(c.wait));
        EXPECT_FLOAT_EQ(rep.GetImpl()->GetDuration(), c.count * c.wait);
        owner.Run(rep);
        EXPECT_EQ(UpdatesUntilDone(rep, c.dt), c.updates) << c.count << " x " << c.wait << " at " << c.dt;
    }

    Target node("n");
    CAction moves = ActRepeat(2, ActMoveBy(&node, vec2(10, 0), 0.5f, 0, 0));
    owner.Run(moves);
    const float xs[] = {6, 10, 16, 20};
    for (float x : xs) {
        owner.UpdateActions(0.3f);
        EXPECT_FLOAT_EQ(node.GetPos().x, x);
    }
    EXPECT_FALSE(moves.IsRunning());

    // A call inside a repeat fires once per repetition.
    CAction calls = ActRepeat(3, ActCallFunc(&node, &Target::Ping));
    owner.Run(calls);
    EXPECT_EQ(UpdatesUntilDone(calls, 0.1f), 3);
    EXPECT_EQ(probes::Joined(), "n.ping n.ping n.ping");
}

TEST_F(TimingTest, WaitActEndsWithTheAwaitedAction) {
    CAction awaited = ActWait(1);
    owner.Run(awaited);
    Target t("t");
    CAction seq = ActWaitAct(awaited) + ActCallFunc(&t, &Target::Ping);
    EXPECT_FLOAT_EQ(seq.GetImpl()->GetDuration(), -1);
    IActionable other;
    other.Run(seq);
    for (int i = 0; i < 3; ++i) {
        owner.UpdateActions(0.4f);
        other.UpdateActions(0.4f);
    }
    EXPECT_FALSE(awaited.IsRunning());
    EXPECT_EQ(probes::Joined(), "");    // the wait noticed; the call is next
    other.UpdateActions(0.4f);
    EXPECT_EQ(probes::Joined(), "t.ping");

    // An action that was never run is not waited for.
    CAction never = ActWait(5);
    CAction w = ActWaitAct(never);
    owner.Run(w);
    owner.UpdateActions(0.1f);
    EXPECT_FALSE(w.IsRunning());
}

TEST_F(TimingTest, AccelerRampsTheSpeedOfItsInnerAction) {
    Target node("n");
    CAction acc = ActAcceler(ActMove(&node, vec2(0, 0), vec2(100, 0), 1, 0, 0), 0, 2, 0);
    EXPECT_FLOAT_EQ(acc.GetImpl()->GetDuration(), 1);    // 1 / ((0 + 2) / 2)
    owner.Run(acc);
    owner.UpdateActions(0.5f);
    // factor 0.001 + (2 - 0.001) x 0.5 after this step's time
    EXPECT_NEAR(node.GetPos().x, 100 * 0.5f * 1.0005f, 1e-3);
    owner.UpdateActions(0.5f);
    EXPECT_FLOAT_EQ(node.GetPos().x, 100);
    EXPECT_FALSE(acc.IsRunning());

    // Reversed: the inner action backwards with the factors swapped.
    CAction slow = ActAcceler(ActWait(1), 4, 1, 2);
    CAction back(slow.GetImpl()->Reverse());
    owner.Run(back);
    owner.UpdateActions(1);    // factor 1 + 3 x 0.5 = 2.5: done
    EXPECT_FALSE(back.IsRunning());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TimingTest, AccelerReportsBadFactorsAndUnknownTimesAndStillRuns) {
    CAction neg = ActAcceler(ActWait(1), -1, 1, 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Coeficients can't be less 0");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    owner.Run(neg);
    // The negative factor plays at a crawl, never backwards: the wait ends.
    EXPECT_EQ(UpdatesUntilDone(neg, 0.5f), 3);

    CAction awaited = ActWait(100);
    IActionable idle;    // never updated: the awaited wait runs for ever
    idle.Run(awaited);
    CAction endless = ActAcceler(ActWaitAct(awaited), 1, 3, 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text,
              "ActAcceler can't calculate time. You should set time instead speed in action modification.");
    EXPECT_FLOAT_EQ(endless.GetImpl()->GetDuration(), 0);
    owner.Run(endless);
    for (int i = 0; i < 20; ++i) owner.UpdateActions(0.5f);
    EXPECT_TRUE(endless.IsRunning());
    endless.Stop();

    // Both factors 0 over an instant action: no division by zero.
    CAction still = ActAcceler(ActWait(0), 0, 0, 0);
    owner.Run(still);
    EXPECT_EQ(UpdatesUntilDone(still, 0.5f), 1);
}

TEST_F(TimingTest, ReversingASequenceOfTweens) {
    Target node("n");
    node.SetOpacity(1);
    CAction seq = ActMove(&node, vec2(0, 0), vec2(100, 0), 1, 0, 0) + ActOpacity(&node, 1, 0, 1, 0, 0);
    CAction back(seq.GetImpl()->Reverse());
    node.Move(100, 0);
    node.SetOpacity(0);
    owner.Run(back);
    owner.UpdateActions(0.5f);
    EXPECT_NEAR(node.GetOpacity(), 0.5f, 1e-2);    // fade in first
    EXPECT_FLOAT_EQ(node.GetPos().x, 100);
    owner.UpdateActions(0.5f);
    owner.UpdateActions(0.5f);
    EXPECT_FLOAT_EQ(node.GetPos().x, 50);    // then move left
}

// --- callbacks that cancel actions, targets that die ---------------------------

TEST_F(TimingTest, ACallbackStopsAnotherActionOrFinishesItsOwnTimeline) {
    Target t("t");
    CAction other = ActWait(10);
    owner.Run(other);
    CAction stopper = ActCallFunc(&t, &Target::Stop, &other);
    owner.Run(stopper);
    owner.UpdateActions(0.1f);
    EXPECT_FALSE(other.IsRunning());
    owner.UpdateActions(0.1f);    // the walk may have passed it already
    EXPECT_FALSE(owner.HasActions());

    // A callback that finishes the sequence it runs in: the rest is played
    // to its end at once, and the call itself is made only once.
    Log().clear();
    CAction seq;
    seq = ActCallFunc(&t, &Target::FinishIt, &seq) + ActCallFunc(&t, &Target::Ping) + ActWait(5);
    owner.Run(seq);
    owner.UpdateActions(0.1f);
    EXPECT_EQ(probes::Joined(), "t.finish t.ping");
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_FALSE(owner.HasActions());

    // The same inside a group, whose members the callback finishes while
    // the group steps them.
    Log().clear();
    CAction group;
    group = ActCallFunc(&t, &Target::FinishIt, &group) | ActWait(5) | ActCallFunc(&t, &Target::Ping);
    owner.Run(group);
    owner.UpdateActions(0.1f);
    owner.UpdateActions(0.1f);
    EXPECT_EQ(probes::Joined(), "t.finish t.ping");
    EXPECT_FALSE(group.IsRunning());

    // And inside a repeat: the repetitions still due make their calls.
    Log().clear();
    CAction rep;
    rep = ActRepeat(3, ActCallFunc(&t, &Target::FinishIt, &rep));
    owner.Run(rep);
    owner.UpdateActions(0.1f);
    EXPECT_EQ(probes::Joined(), "t.finish t.finish t.finish");
    EXPECT_FALSE(rep.IsRunning());
    EXPECT_FALSE(owner.HasActions());
}

TEST_F(TimingTest, ATargetDyingMidSequenceEndsItsStepsQuietly) {
    CLayer scene;
    Target* leaf = new Target("leaf");
    scene.AddChild(leaf, 0);
    IChildable* plain = new IChildable();    // no listener: watched by its id
    scene.AddChild(plain, 0);
    CAction seq = ActMoveBy(leaf, vec2(10, 0), 1, 0, 0) + ActCallFunc(leaf, &Target::Ping) +
                  ActCallFunc(plain, &IChildable::Destroy) + ActCallFunc(&scene, &CLayer::SetModal, true);
    scene.Run(seq);
    scene.UpdateTree(0.5f);
    leaf->Destroy();
    plain->Destroy();
    for (int i = 0; i < 5; ++i) scene.UpdateTree(0.5f);
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_EQ(probes::Joined(), "");    // no ping on the deleted leaf
    EXPECT_TRUE(scene.IsModal());       // the steps on live targets still ran
    EXPECT_EQ(scene.GetChildCount(), 0);
}

}  // namespace
