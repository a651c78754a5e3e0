/*
 * Steps actions by hand through UpdateActions and compares the log their probes write with the
 * expected order of steps, finishes and deletions. A CAction is a handle that owns its action
 * until it is copied, combined or run; after Run the IActionable owns the action and deletes it
 * during an update or with itself. A released handle still reaches its action through an id in
 * CActionRegistry, so it can outlive the action. Stopping a running action only marks it, which is
 * why many tests need one more update before they see the deletion.
 */
#include "framework/action.h"
#include "framework/action_composite.h"
#include "framework/layer.h"

#include "platform/window/message_box.h"
#include "scene_probes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using probes::Log;
using probes::ProbeAction;

namespace {

// The probe log is shared by all tests, so it is emptied before each one. The recorder is declared
// before the owner and therefore outlives it, still there when the owner deletes leftover actions.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }

    // Checks every caption on the way. The recorded boxes stay in place, so a test with several
    // phases has to clear them in between.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const plat::MessageBoxRequest& b : boxes.Boxes()) {
            EXPECT_EQ(b.caption, "Error");
            texts.push_back(b.text);
        }
        return texts;
    }

    // Counts whole entries only: "b.step(1000)" does not match a step of another length. Used
    // where the number of events matters and not their order.
    static int Count(const std::string& entry) { return int(std::count(Log().begin(), Log().end(), entry)); }

    plat::MessageBoxRecorder boxes;
    IActionable owner;
};

// --- handles and the registry -----------------------------------------------

TEST_F(ActionTest, EveryWrapGivesAFreshId) {
    // Ids belong to the wrapping, not to the action: wrapping the same action again gives it the
    // next id, and the action takes over the newest one. The first handle must be released before
    // that, or both would own the action. An empty handle has id 0.
    ProbeAction* a = new ProbeAction("a", 1);
    CAction first(a);
    int id1 = first.GetId();
    first.Release();
    CAction second(a);
    EXPECT_EQ(second.GetId(), id1 + 1);
    EXPECT_EQ(a->GetId(), second.GetId());
    CAction third(new ProbeAction("b", 1));
    EXPECT_EQ(third.GetId(), id1 + 2);
    EXPECT_EQ(CAction(nullptr).GetId(), 0);
}

TEST_F(ActionTest, ARunHandleAnswersIsRunningUntilTheOwnerDeletesTheAction) {
    CAction h(new ProbeAction("a", 2));
    EXPECT_FALSE(h.IsRunning());    // not given to an owner yet
    owner.Run(h);
    // Run takes the ownership out of the handle but leaves its id, which is what IsRunning asks
    // about from here on.
    EXPECT_TRUE(h.IsReleased());
    EXPECT_TRUE(h.IsRunning());
    EXPECT_TRUE(CActionRegistry::Get()->Contains(h.GetId()));
    owner.UpdateActions(0.1f);
    EXPECT_TRUE(h.IsRunning());
    owner.UpdateActions(0.1f);    // finishes and is deleted in the same walk
    EXPECT_EQ(probes::Joined(), "a.step(100) a.step(100) a.deleted");
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(CActionRegistry::Get()->Contains(h.GetId()));
    EXPECT_FALSE(owner.HasActions());    // the set is freed with its last action
    h.Stop();                            // only empties the handle
    EXPECT_TRUE(h.IsEmpty());
}

TEST_F(ActionTest, StopDeletesAnUnrunActionAndOnlyEndsARunningOne) {
    // A probe made with 0 steps does not end by itself. Before Run the handle is the sole owner,
    // so Stop has to delete the action at once.
    CAction unrun(new ProbeAction("unrun", 0));
    unrun.Stop();
    EXPECT_EQ(probes::Joined(), "unrun.deleted");
    EXPECT_TRUE(unrun.IsEmpty());
    EXPECT_FALSE(unrun.IsReleased());

    Log().clear();
    CAction running(new ProbeAction("running", 0));
    owner.Run(running);
    // Needed because Stop empties the handle it is called on; the copy keeps the id, so the
    // stopped action can still be asked about.
    CAction watcher = running;    // a released copy can still stop it
    running.Stop();
    EXPECT_EQ(probes::Joined(), "");
    EXPECT_FALSE(watcher.IsRunning());
    owner.UpdateActions(1);       // deleted without being stepped again
    EXPECT_EQ(probes::Joined(), "running.deleted");
}

TEST_F(ActionTest, CopyingMovesOwnership) {
    CAction source(new ProbeAction("a", 0));
    CAction copy = source;
    EXPECT_TRUE(source.IsReleased());
    EXPECT_FALSE(copy.IsReleased());
    // Both handles point to the same action, but just the copy would delete it.
    EXPECT_EQ(source.GetImpl(), copy.GetImpl());
    owner.Run(copy);
    EXPECT_TRUE(source.IsRunning());
    source.SetPaused(true);
    owner.UpdateActions(1);
    EXPECT_EQ(probes::Joined(), "");    // paused: not stepped
    source.SetPaused(false);
    // A released handle can still pause and finish by id. Finish reaches the action at once and
    // empties the handle; the owner deletes the action at its next update.
    source.Finish();
    EXPECT_EQ(probes::Joined(), "a.finish");
    EXPECT_TRUE(source.IsEmpty());
    owner.UpdateActions(1);
    EXPECT_EQ(probes::Joined(), "a.finish a.deleted");

    // Assigning over an owning handle deletes what it owned.
    Log().clear();
    CAction x(new ProbeAction("x", 0));
    CAction y(new ProbeAction("y", 0));
    x = y;
    EXPECT_EQ(probes::Joined(), "x.deleted");
    CAction& alias = x;
    // Self-assignment must not delete: x now owns the action that came from y, and the log still
    // shows only the first deletion.
    x = alias;
    EXPECT_EQ(probes::Joined(), "x.deleted");
}

TEST_F(ActionTest, ReleasedHandlesAreRefusedAfterTheirBox) {
    CAction h(new ProbeAction("a", 0));
    IActionable other;
    owner.Run(h);
    other.Run(h);    // would give the action a second owner
    owner.Run(h);
    // One box for each refused Run, the second even though h was offered to the owner it already
    // has. Neither call changes a count.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Action in already used! #8", "Action in already used! #8"}));
    EXPECT_FALSE(other.HasActions());
    EXPECT_EQ(owner.GetActionCount(), 1);

    // Combining a released handle leaves its action where it is.
    boxes.Clear();
    CAction next(new ProbeAction("next", 0));
    // Each way of combining reports its own number: 3 for Then and 5 for With on a released left
    // side, 7 for Repeat, and 4 when the right side of Then is released.
    CAction seq = h.Then(next);
    EXPECT_EQ(seq.GetImpl()->GetId(), seq.GetId());
    CAction group = h.With(CAction(new ProbeAction("g", 0)));
    CAction rep = h.Repeat(2);
    CAction last(new ProbeAction("last", 0));
    CAction joined = last.Then(h);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Action in already used! #3", "Action in already used! #5",
                                                    "Action in already used! #7", "Action in already used! #4"}));
    EXPECT_TRUE(rep.IsReleased());
    // joined holds last's own action with no sequence around it; for a sequence the cast would
    // give null.
    EXPECT_EQ(dynamic_cast<ProbeAction*>(joined.GetImpl()), last.GetImpl());
    // A single step shows that the refused combinations left h's action with its one owner.
    owner.UpdateActions(0.5f);
    EXPECT_EQ(probes::Joined(), "a.step(500)");
}

TEST_F(ActionTest, CloneOfAnEmptyHandleLeavesItReleased) {
    CAction empty;
    // Cloning marks even an empty source as released, so the Run below reports a box, where a
    // plain empty handle is passed over silently.
    CAction clone = empty.Clone();
    EXPECT_TRUE(clone.IsEmpty());
    EXPECT_TRUE(empty.IsReleased());
    owner.Run(empty);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Action in already used! #8"});
    EXPECT_FALSE(owner.HasActions());

    CAction full(new ProbeAction("a", 1));
    CAction copy = full.Clone();
    // A clone of a full handle is a separate action with its own id, and the source stays the
    // owner of the original.
    EXPECT_NE(copy.GetImpl(), full.GetImpl());
    EXPECT_NE(copy.GetId(), full.GetId());
    EXPECT_FALSE(full.IsReleased());
    owner.Run(CAction());    // an empty handle is ignored
    EXPECT_FALSE(owner.HasActions());
}

// --- builders and composites -------------------------------------------------

TEST_F(ActionTest, ThenAndWithWithEmptySides) {
    CAction a(new ProbeAction("a", 1));
    CActionImpl* impl = a.GetImpl();
    // An empty side adds nothing: the result is the other side's own action, not a sequence or
    // group of one. The pointer therefore stays the same through all three calls while ownership
    // moves from handle to handle.
    CAction r1 = CAction().Then(a);
    EXPECT_EQ(r1.GetImpl(), impl);
    EXPECT_TRUE(a.IsReleased());
    CAction r2 = r1.Then(CAction());
    EXPECT_EQ(r2.GetImpl(), impl);
    CAction r3 = r2.With(CAction());
    EXPECT_EQ(r3.GetImpl(), impl);
    EXPECT_FALSE(r3.IsReleased());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ActionTest, ThenOnASequenceLengthensIt) {
    CAction seq = CAction(new ProbeAction("a", 1)) + CAction(new ProbeAction("b", 1));
    CAction longer = seq + CAction(new ProbeAction("c", 1));
    auto* s = dynamic_cast<CActionSiquense*>(longer.GetImpl());
    ASSERT_NE(s, nullptr);
    // Three members, not two: the third action joins the existing sequence instead of wrapping it
    // in a new one.
    EXPECT_EQ(s->GetMemberCount(), 3);
    // A sequence adds its members' durations, 1 + 1 + 1; the group below takes the longest of 1, 1
    // and 4.
    EXPECT_EQ(longer.GetImpl()->GetDuration(), 3);
    CAction group = CAction(new ProbeAction("x", 1)) | CAction(new ProbeAction("y", 1));
    CAction wider = group | CAction(new ProbeAction("z", 1, 4));
    auto* g = dynamic_cast<CActionSimul*>(wider.GetImpl());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetMemberCount(), 3);
    EXPECT_EQ(wider.GetImpl()->GetDuration(), 4);
}

TEST_F(ActionTest, ASequenceStartsEachMemberAtTheNextUpdate) {
    // A 1-second wait (3 steps of 0.4 s), then a call-like one-step action.
    CAction seq = CAction(new ProbeAction("wait", 3)) + CAction(new ProbeAction("call", 1));
    owner.Run(seq);
    // The third update ends the wait at 1.2 s, but the call is not stepped in what is left of it.
    // It waits for the fourth update and gets the full 0.4 s.
    for (int i = 0; i < 4; ++i) owner.UpdateActions(0.4f);
    EXPECT_EQ(probes::Joined(),
              "wait.step(400) wait.step(400) wait.step(400) wait.deleted call.step(400) call.deleted");
    EXPECT_FALSE(owner.HasActions());
}

TEST_F(ActionTest, AGroupEndsInTheUpdateOfItsLongestMember) {
    CAction group = CAction(new ProbeAction("short", 1)) | CAction(new ProbeAction("long", 2));
    owner.Run(group);
    // short is deleted as soon as it ends, while the group runs on for long. Unlike a sequence,
    // the group needs no extra update after its last member.
    owner.UpdateActions(1);
    EXPECT_TRUE(group.IsRunning());
    owner.UpdateActions(1);
    EXPECT_FALSE(group.IsRunning());
    EXPECT_EQ(probes::Joined(), "short.step(1000) short.deleted long.step(1000) long.step(1000) long.deleted");

    // Finish ends the members at once; the group notices at its next update.
    Log().clear();
    CAction g2 = CAction(new ProbeAction("p", 0)) | CAction(new ProbeAction("q", 0));
    owner.Run(g2);
    g2.GetImpl()->Finish();
    EXPECT_EQ(probes::Joined(), "p.finish q.finish p.deleted q.deleted");
    EXPECT_TRUE(g2.IsRunning());
    owner.UpdateActions(1);
    EXPECT_FALSE(g2.IsRunning());
}

TEST_F(ActionTest, RepeatsPlayFreshCopies) {
    CAction rep = CAction(new ProbeAction("a", 1, 0.5f)).Repeat(3);
    // 3 plays of 0.5 s each; an endless repeat reports 0 instead.
    EXPECT_EQ(rep.GetImpl()->GetDuration(), 1.5f);
    owner.Run(rep);
    for (int i = 0; i < 3; ++i) owner.UpdateActions(0.5f);
    EXPECT_FALSE(rep.IsRunning());
    // Three plays but four deletions: each play uses a copy, and the last deletion is the original
    // the copies were made from.
    EXPECT_EQ(probes::Joined(),
              "a.step(500) a.deleted a.step(500) a.deleted a.step(500) a.deleted a.deleted");

    Log().clear();
    CAction forever = CAction(new ProbeAction("f", 1, 0.5f)).RepeatForever();
    EXPECT_EQ(forever.GetImpl()->GetDuration(), 0);
    owner.Run(forever);
    for (int i = 0; i < 50; ++i) owner.UpdateActions(0.5f);
    EXPECT_TRUE(forever.IsRunning());
    // Only a stop ends an endless repeat, and the owner removes it in the update after that.
    forever.Stop();
    owner.UpdateActions(0.5f);
    EXPECT_FALSE(owner.HasActions());

    // Finishing a repeat plays the rest to their end; afterwards it is inert.
    Log().clear();
    CAction three = CAction(new ProbeAction("r", 0)).Repeat(3);
    CActionImpl* impl = three.GetImpl();
    // Called on the action and not through the handle, so three stays the owner and impl remains
    // valid for the second Finish and the Update below.
    impl->Finish();
    EXPECT_EQ(probes::Joined(), "r.finish r.finish r.deleted r.finish r.deleted");
    EXPECT_TRUE(impl->IsFinished());
    Log().clear();
    impl->Finish();
    impl->Update(1);
    EXPECT_EQ(probes::Joined(), "");
}

TEST_F(ActionTest, ReversingASequenceReversesItsOrder) {
    CAction seq = CAction(new ProbeAction("move", 1)) + CAction(new ProbeAction("fade", 1));
    // Reverse builds a new sequence out of reversed members, marked with ' in the log. The
    // original still belongs to seq, so its members appear nowhere in this log.
    CAction back(seq.GetImpl()->Reverse());
    owner.Run(back);
    owner.UpdateActions(1);
    owner.UpdateActions(1);
    EXPECT_EQ(probes::Joined(), "fade'.step(1000) fade'.deleted move'.step(1000) move'.deleted");
}

// --- owners ----------------------------------------------------------------

TEST_F(ActionTest, StopActionAndStopAllActions) {
    CAction a(new ProbeAction("a", 0));
    CAction b(new ProbeAction("b", 0));
    CAction c(new ProbeAction("c", 0));
    owner.Run(a);
    owner.Run(b);
    IActionable other;
    other.Run(c);
    // Stopping goes by owner: c is run by other, so this call leaves it alone, and c is still
    // running at the end.
    owner.StopAction(c);    // not this owner's: nothing
    owner.StopAction(a);
    owner.UpdateActions(1);
    EXPECT_EQ(Count("a.deleted"), 1);
    // Stopping only marks a; the next walk deletes it before it would have been stepped.
    EXPECT_EQ(Count("a.step(1000)"), 0);
    EXPECT_EQ(Count("b.step(1000)"), 1);
    EXPECT_TRUE(b.IsRunning());
    owner.StopAllActions();
    owner.UpdateActions(1);
    EXPECT_EQ(Count("b.deleted"), 1);
    EXPECT_EQ(Count("b.step(1000)"), 1);
    EXPECT_TRUE(c.IsRunning());
}

TEST_F(ActionTest, AnOwnerStepsItsActionsInTheOrderTheyWereRunWhateverTheirAddresses) {
    // Run from the highest address down, so that an order by address would
    // step them backwards.
    std::vector<ProbeAction*> made;
    // The probes share one name because the letters a to f are given out after the sort. The
    // layer's name serves as the log: each step appends its letter.
    for (int i = 0; i < 6; ++i) made.push_back(new ProbeAction("p", 0));
    std::sort(made.begin(), made.end(), std::greater<ProbeAction*>());
    CLayer node;
    std::vector<CAction> handles;
    for (int i = 0; i < 6; ++i) {
        char tag = char('a' + i);
        made[i]->onUpdate = [&node, tag] { node.SetName(node.GetName() + tag); };
        handles.emplace_back(made[i]);
    }
    // While they run: b ends itself, c stops e (later in the same walk) and
    // d starts g, which comes after all of them and is stepped in that walk.
    ProbeAction* b = made[1];
    made[1]->onUpdate = [&node, b] {
        node.SetName(node.GetName() + 'b');
        b->SetFinished();
    };
    made[2]->onUpdate = [&node, &handles] {
        node.SetName(node.GetName() + 'c');
        node.StopAction(handles[4]);
    };
    made[3]->onUpdate = [&node] {
        node.SetName(node.GetName() + 'd');
        ProbeAction* g = new ProbeAction("g", 0);
        g->onUpdate = [&node] { node.SetName(node.GetName() + 'g'); };
        node.Run(CAction(g));
    };
    for (CAction& h : handles) node.Run(h);
    node.UpdateActions(1);
    // b is stepped once and ends, e is stopped by c before its turn, and g joins at the end of the
    // same walk. Of the 6 actions run plus g, b and e are gone, which leaves 5.
    EXPECT_EQ(node.GetName(), "abcdfg");
    EXPECT_EQ(node.GetActionCount(), 5);
    // The survivors keep their order; d's second start comes last again.
    node.UpdateActions(1);
    // The second walk adds "acdfgg": the first g keeps its place after f, and the new one from d
    // follows it.
    EXPECT_EQ(node.GetName(), "abcdfgacdfgg");
    node.StopAllActions();
    node.UpdateActions(1);
    EXPECT_FALSE(node.HasActions());
}

TEST_F(ActionTest, ADestroyedOwnerDeletesItsActionsAndTheirIds) {
    IActionable* doomed = new IActionable();
    CAction h(new ProbeAction("a", 0));
    doomed->Run(h);
    // The owner's destructor deletes its actions at once, without an update. The handle survives
    // and finds its id gone from the registry, so the Stop below has nothing to touch and merely
    // empties it.
    int id = h.GetId();
    delete doomed;
    EXPECT_EQ(probes::Joined(), "a.deleted");
    EXPECT_FALSE(CActionRegistry::Get()->Contains(id));
    EXPECT_FALSE(h.IsRunning());
    h.Stop();
    EXPECT_TRUE(h.IsEmpty());
}

TEST_F(ActionTest, ActionsRunDuringTheWalkAndActionsThatEndTheirOwner) {
    // An action that starts another on the same owner.
    ProbeAction* starter = new ProbeAction("starter", 1);
    starter->onUpdate = [this] { owner.Run(CAction(new ProbeAction("started", 1))); };
    owner.Run(CAction(starter));
    owner.UpdateActions(1);
    // The starter ends in the walk in which it starts the other action; after two updates both are
    // gone, and the new one was stepped once.
    owner.UpdateActions(1);
    EXPECT_FALSE(owner.HasActions());
    EXPECT_EQ(Count("started.step(1000)"), 1);

    // An action whose step deletes its (parentless) owner at once.
    Log().clear();
    CLayer* layer = new CLayer();
    ProbeAction* killer = new ProbeAction("killer", 0);
    killer->onUpdate = [layer] { layer->Destroy(); };
    CAction k(killer);
    CAction bystander(new ProbeAction("bystander", 0));
    layer->Run(k);
    layer->Run(bystander);
    // The layer is gone when this call returns, so the checks below use only the handles and the
    // log. Each action must be deleted exactly once, including the killer whose own step is still
    // on the stack.
    layer->UpdateActions(1);
    EXPECT_FALSE(k.IsRunning());
    EXPECT_FALSE(bystander.IsRunning());
    EXPECT_EQ(Count("killer.deleted"), 1);
    EXPECT_EQ(Count("bystander.deleted"), 1);
}

// An action that works on a node it knows by id only.
class NodeProbe : public CActionImpl {
public:
    // The id is taken while the target is surely alive, because it could not be read from a
    // deleted node later. A null target gets id 0, which never counts as alive.
    explicit NodeProbe(IChildable* target) : m_target(target), m_targetId(target ? target->GetId() : 0) {}
    CActionImpl* Clone() override { return new NodeProbe(*this); }
    CActionImpl* Reverse() override { return new NodeProbe(*this); }
    void Finish() override { SetFinished(); }
    float GetDuration() override { return -1; }
    void Update(float) override {
        // The id is checked before the pointer is used; after the target's deletion m_target
        // dangles and must not be followed.
        if (!IChildable::IsAlive(m_targetId)) {
            SetFinished();
            return;
        }
        m_target->SetName(m_target->GetName() + "+");
    }

private:
    IChildable* m_target;
    int m_targetId;
};

TEST_F(ActionTest, AnActionWhoseTargetDiesStopsTouchingIt) {
    CLayer scene;
    IChildable* target = new IChildable();
    scene.AddChild(target, 0);
    CAction h(new NodeProbe(target));
    scene.Run(h);
    scene.UpdateTree(1);
    EXPECT_EQ(target->GetName(), "+");
    target->Destroy();
    scene.UpdateTree(1);    // the child is deleted before the layer's actions run
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(scene.HasActions());
    // With no target the first update ends the action before the null pointer is used.
    CAction orphan(new NodeProbe(nullptr));
    scene.Run(orphan);
    scene.UpdateTree(1);
    EXPECT_FALSE(scene.HasActions());
}

}  // namespace
