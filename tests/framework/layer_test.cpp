/*
 * Checks the ordering, ownership, update and input rules of a layer tree, using probe nodes that
 * append each call and deletion to a shared log. A typical test builds children under root, runs
 * UpdateTree or a Dispatch call, and compares the joined log or the order of live children with
 * the expected text. Destroy and Detach on a child only mark it; the parent's next update deletes
 * or unlinks it, so many tests look at the tree both before and after that update. Callbacks on
 * the probes change the tree in the middle of a walk. The last test drives the same tree through
 * CSceneRoot.
 */
#include "framework/layer.h"

#include "framework/scene_root.h"
#include "scene_probes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using probes::Layer;
using probes::Log;
using probes::Node;

namespace {

// Names of the live children, front first.
std::string Order(const CLayer& layer) {
    std::string s;
    for (int i = 0; i < layer.GetChildCount(); ++i) s += (i ? " " : "") + layer.GetChild(i)->GetName();
    return s;
}

class LayerTest : public ::testing::Test {
protected:
    // The log is shared by all the tests, so entries from the one before must go first.
    void SetUp() override { Log().clear(); }

    // Appends children named by the letters of names ('T' is made on top).
    std::vector<Node*> Fill(const std::string& names) {
        std::vector<Node*> nodes;
        for (char c : names) {
            Node* n = new Node(std::string(1, c));
            root.AddChild(n, -1);
            // The flag is set after the node is in the list and does not move it, so 'T' must come
            // first in names to stand in front.
            if (c == 'T') n->SetOnTop(true);
            nodes.push_back(n);
        }
        return nodes;
    }

    // The layer deletes the children it still lists when it is destroyed, so tests allocate nodes
    // with new and delete only those they have unlinked.
    Layer root{"root"};
};

// --- order -------------------------------------------------------------------

TEST_F(LayerTest, AddAtFrontStaysBehindOnTopChildren) {
    Fill("TAB");
    Node* x = new Node("X");
    // Index 0 means the first place behind the on-top children, so X lands after T.
    root.AddChild(x, 0);
    EXPECT_EQ(Order(root), "T X A B");
    // Setting the flag leaves the position alone; it only allows the later BringToFront to pass T.
    x->SetOnTop(true);
    EXPECT_EQ(Order(root), "T X A B");
    EXPECT_TRUE(x->IsOnTop());
    // An on-top child may go in front of the others.
    x->BringToFront();
    EXPECT_EQ(Order(root), "X T A B");
}

// X is put before the child that holds the index while X is still counted. For "XAB" with index 2
// that child is B, giving A X B, so a node moved from further forward does not become last this
// way. Negative indexes count from the end: -2 of three is position 1.
TEST_F(LayerTest, SetChildIndexPlacesBeforeTheChildAtTheIndex) {
    struct Case {
        const char* start;
        int index;
        const char* expected;
    } cases[] = {
        {"AXB", -1, "A X B"},  // before B, which holds the last position
        {"XAB", 2, "A X B"},
        {"ABX", 0, "X A B"},
        {"ABX", 1, "A X B"},
        {"AXB", 1, "A X B"},
        {"XAB", 99, "A X B"},  // clamped to the last position
        {"ABX", -99, "X A B"}, // clamped to the front
        {"ABX", -2, "A X B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + std::to_string(c.index));
        root.RemoveAllChildren();
        // RemoveAllChildren only marks the children; this update deletes them, so that each case
        // starts with an empty list.
        root.UpdateTree(0);
        std::vector<Node*> nodes = Fill(c.start);
        Node* x = nullptr;
        for (Node* n : nodes)
            if (n->GetName() == "X") x = n;
        root.SetChildIndex(x, c.index);
        EXPECT_EQ(Order(root), c.expected);
        EXPECT_EQ(x->GetIndex(), root.GetChildIndex(x));
    }
}

TEST_F(LayerTest, SendToBackReallyEndsLast) {
    std::vector<Node*> n = Fill("AXB");
    // The vector keeps the order of creation, so n[1] remains X and n[0] remains A wherever they
    // move.
    n[1]->SendToBack();
    EXPECT_EQ(Order(root), "A B X");
    n[0]->SendToBack();
    EXPECT_EQ(Order(root), "B X A");
    n[0]->BringToFront();
    EXPECT_EQ(Order(root), "A B X");
    // Nothing happens to a node without a parent.
    Node loose("loose");
    loose.SendToBack();
    loose.BringToFront();
    loose.SetIndex(3);
    // A node without a parent reports index 0, the same as a first child.
    EXPECT_EQ(loose.GetIndex(), 0);
}

TEST_F(LayerTest, LookupsCountLiveChildrenOnly) {
    std::vector<Node*> n = Fill("ABCD");
    // Both nodes stay in the list until the next update, but every lookup below treats them as
    // gone.
    n[1]->Destroy();    // B delete-pending
    n[2]->Detach();     // C remove-pending
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(Order(root), "A D");
    // Negative indexes count back over live children only: -1 is D and -2 is A, with B and C
    // passed over.
    EXPECT_EQ(root.GetChild(-1), n[3]);
    EXPECT_EQ(root.GetChild(-2), n[0]);
    EXPECT_EQ(root.GetChild(-3), nullptr);
    EXPECT_EQ(root.GetChild(2), nullptr);
    // For a child that is not live the result is the live count, here 2, one past the last valid
    // index, and not -1.
    EXPECT_EQ(root.GetChildIndex(n[1]), 2);
    EXPECT_FALSE(root.HasChild(n[1]));
    EXPECT_FALSE(root.HasChild(n[2]));
    EXPECT_TRUE(root.HasChild(n[3]));
    EXPECT_EQ(n[3]->GetIndex(), 1);
}

// The position here is counted differently from GetChild: a remove-pending child takes a place, a
// delete-pending one does not.
TEST_F(LayerTest, RemoveChildAtCountsRemovePendingChildren) {
    std::vector<Node*> n = Fill("ABCD");
    n[0]->Destroy();
    n[1]->Detach();
    // Positions: B 0 (remove-pending still counts), C 1, D 2.
    root.RemoveChildAt(1);
    EXPECT_TRUE(n[2]->IsDeletePending());
    // Neither index reaches a child: negative values do not count from the end here, and 7 is past
    // it. D stays untouched.
    root.RemoveChildAt(-1);
    root.RemoveChildAt(7);
    EXPECT_FALSE(n[3]->IsDeletePending());
}

TEST_F(LayerTest, FindChildTakesTheFirstMatchUnlessItIsDeletePending) {
    std::vector<Node*> n = Fill("AB");
    n[1]->SetName("A");
    EXPECT_EQ(root.FindChild("A"), n[0]);
    n[0]->Detach();
    EXPECT_EQ(root.FindChild("A"), n[0]);    // remove-pending is still found
    // Both nodes are now named "A", but the search stops at the first one even though it is
    // delete-pending, so the live second one is not returned.
    n[0]->Destroy();
    EXPECT_EQ(root.FindChild("A"), nullptr); // the first match is gone: no fallback
    EXPECT_EQ(root.FindChild("Z"), nullptr);
}

TEST_F(LayerTest, AddChildTakesTheNodeFromItsOldParentAtOnce) {
    Layer* other = new Layer("other");
    root.AddChild(other, 0);
    Node* a = new Node("A");
    other->AddChild(a, 0);
    a->Detach();
    // Adding the node again cancels the pending Detach. If the mark stayed, the next update would
    // unlink it from its new parent.
    root.AddChild(a, 0);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_FALSE(a->IsRemovePending());
    EXPECT_EQ(other->GetChildCount(), 0);
    EXPECT_EQ(Order(root), "A other");
    // Null, the layer itself and an ancestor are refused.
    root.AddChild(nullptr, 0);
    // Accepting an ancestor would make a cycle in which the two layers own each other.
    other->AddChild(&root, 0);
    other->AddChild(other, 0);
    EXPECT_EQ(other->GetChildCount(), 0);
    EXPECT_EQ(root.GetParent(), nullptr);
}

TEST_F(LayerTest, RemoveChildWithoutDestroyUnlinksAtOnce) {
    std::vector<Node*> n = Fill("AB");
    // With false, the node leaves the list at once and belongs to the caller. With true, it is
    // marked and stays alive until the next update.
    root.RemoveChild(n[0], false);
    EXPECT_EQ(n[0]->GetParent(), nullptr);
    EXPECT_EQ(Order(root), "B");
    root.RemoveChild(n[0], false);    // not listed any more: nothing
    root.RemoveChild(n[1], true);
    EXPECT_TRUE(n[1]->IsDeletePending());
    EXPECT_TRUE(IChildable::IsAlive(n[1]->GetId()));
    // With no parent, no later update would collect the node, so Destroy deletes it immediately
    // and the pointer must not be used afterwards.
    n[0]->Destroy();    // parentless: deleted at once
    EXPECT_EQ(Log().back(), "A.deleted");
}

TEST_F(LayerTest, SortChildrenIsStable) {
    std::vector<Node*> n = Fill("dAcBa");
    // The comparison ignores case, so "A" and "a" are equal and keep their earlier order, A first.
    root.SortChildren([](IChildable* a, IChildable* b) {
        return std::tolower(a->GetName()[0]) < std::tolower(b->GetName()[0]);
    });
    EXPECT_EQ(Order(root), "A a B c d");
}

// --- update ------------------------------------------------------------------

TEST_F(LayerTest, UpdateRunsChildrenThenRemovalsThenItselfThenActions) {
    // The list becomes B, inner, gone. B and the subtree of inner are updated first, then gone is
    // deleted without an update, and only then do root and its action get their turn. The log
    // shows time in milliseconds, so 0.016 appears as 16.
    Layer* inner = new Layer("inner");
    root.AddChild(inner, -1);
    inner->AddChild(new Node("leaf"), 0);
    Node* b = new Node("B");
    root.AddChild(b, 0);    // B is in front of inner
    Node* gone = new Node("gone");
    root.AddChild(gone, -1);
    gone->Destroy();
    root.Run(CAction(new probes::ProbeAction("act", 0)));
    root.UpdateTree(0.016f);
    EXPECT_EQ(probes::Joined(),
              "B.update(16) leaf.update(16) inner.update(16) gone.deleted root.update(16) act.step(16)");
}

TEST_F(LayerTest, ANodeThatDestroysItselfInItsUpdateIsDeletedInTheSameUpdate) {
    Node* a = new Node("A");
    root.AddChild(a, -1);
    root.AddChild(new Node("B"), -1);
    // The id is saved because the pointer is dangling after the update; IsAlive can be asked
    // without touching the node.
    int id = a->GetId();
    // Destroy only marks the node, so its callback can return normally. The deletion follows after
    // B's update and before root's own.
    a->onUpdate = [a] { a->Destroy(); };
    root.UpdateTree(0.01f);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_EQ(probes::Joined(), "A.update(10) B.update(10) A.deleted root.update(10)");
    SEventHandled handled;
    Log().clear();
    root.DispatchKeyDown(5, &handled);
    EXPECT_EQ(probes::Joined(), "B.keydown(5) root.keydown(5)");
}

TEST_F(LayerTest, SiblingsChangedDuringUpdate) {
    std::vector<Node*> n = Fill("ABCD");
    int idC = n[2]->GetId();
    Node* late = new Node("late");
    n[0]->onUpdate = [&] {
        n[1]->Destroy();                 // later sibling: skipped, then deleted
        delete n[2];                     // deleted outright: skipped, list stays sound
        n[3]->Detach();                  // unlinked, not deleted
        root.AddChild(late, 0);          // waits for the next frame
    };
    root.UpdateTree(0.001f);
    // C is logged first because it is deleted inside A's callback, while B waits until the walk
    // over the children is done. D gets no update either, since remove-pending children are
    // skipped.
    EXPECT_EQ(probes::Joined(), "A.update(1) C.deleted B.deleted root.update(1)");
    EXPECT_FALSE(IChildable::IsAlive(idC));
    EXPECT_EQ(n[3]->GetParent(), nullptr);
    EXPECT_EQ(Order(root), "late A");
    // The callback would otherwise run again and touch B and C, which are deleted.
    n[0]->onUpdate = nullptr;
    Log().clear();
    root.UpdateTree(0.001f);
    EXPECT_EQ(probes::Joined(), "late.update(1) A.update(1) root.update(1)");
    // Detach gave the node back to the test, so nobody else deletes it.
    delete n[3];
}

TEST_F(LayerTest, ANodeThatMovesItselfToAnotherLayerDuringUpdate) {
    Layer* other = new Layer("other");
    Node* a = new Node("A");
    root.AddChild(a, -1);
    root.AddChild(new Node("B"), -1);
    root.AddChild(other, -1);
    bool moved = false;
    a->onUpdate = [&] {
        // A is updated a second time in the same frame by its new layer, and this keeps that call
        // from moving it again.
        if (moved) return;
        moved = true;
        root.RemoveChild(a, false);    // unlinked at once, in the middle of the walk
        other->AddChild(a, 0);
    };
    root.UpdateTree(0.001f);
    // The copy of the walk still holds A, but A was updated already; the
    // layer it joined updates it again in the same frame.
    EXPECT_EQ(probes::Joined(), "A.update(1) B.update(1) A.update(1) other.update(1) root.update(1)");
    EXPECT_EQ(Order(root), "B other");
    EXPECT_EQ(Order(*other), "A");
}

TEST_F(LayerTest, AChildThatEmptiesItsLayerDuringDispatch) {
    Layer* screen = new Layer("screen");
    root.AddChild(screen, 0);
    Node* close = new Node("close");
    screen->AddChild(close, -1);
    screen->AddChild(new Node("rest"), -1);
    // Both calls only mark, so close and screen still exist while their handlers finish. The
    // marked "rest" is no longer live and gets no event.
    close->onEvent = [&] {
        screen->RemoveAllChildren();
        screen->Destroy();
    };
    SEventHandled handled;
    root.DispatchMouseUp(1, vec2(), &handled);
    // The screen was live when its walk began: it still gets its own turn.
    EXPECT_EQ(probes::Joined(), "close.up(1@0,0) screen.up(1@0,0) root.up(1@0,0)");
    Log().clear();
    root.UpdateTree(0);
    // Deleting screen takes its children with it, and its own entry comes before theirs.
    EXPECT_EQ(probes::Joined(), "screen.deleted close.deleted rest.deleted root.update(0)");
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(LayerTest, APausedLayerKeepsItsPendingChildrenUntilResumed) {
    Layer* paused = new Layer("paused");
    root.AddChild(paused, 0);
    Node* a = new Node("A");
    paused->AddChild(a, 0);
    a->Destroy();
    paused->SetPause(true);
    paused->Run(CAction(new probes::ProbeAction("act", 0)));
    // The paused layer skips its whole frame: no update, no action step and no removal. A
    // therefore stays allocated, though it no longer counts as a child.
    root.UpdateTree(0.001f);
    EXPECT_EQ(probes::Joined(), "root.update(1)");
    EXPECT_TRUE(IChildable::IsAlive(a->GetId()));
    EXPECT_EQ(paused->GetChildCount(), 0);
    EXPECT_TRUE(a->IsPaused());    // through its layer
    paused->SetPause(false);
    Log().clear();
    root.UpdateTree(0.001f);
    EXPECT_EQ(probes::Joined(), "A.deleted paused.update(1) act.step(1) root.update(1)");
}

// Deletion wins over removal whichever mark came first. If removal won, A would be unlinked and
// left without an owner.
TEST_F(LayerTest, ANodeWithBothPendingBitsIsDeleted) {
    Node* a = new Node("A");
    root.AddChild(a, 0);
    a->Detach();
    a->Destroy();
    root.UpdateTree(0);
    EXPECT_EQ(Log().front(), "A.deleted");
}

TEST_F(LayerTest, AddingADeletePendingNodeKeepsTheBit) {
    Layer* other = new Layer("other");
    root.AddChild(other, 0);
    Node* a = new Node("A");
    root.AddChild(a, 0);
    a->Destroy();
    // The node does change its parent, but unlike remove-pending this mark survives, so A is not
    // live in the new layer and is deleted in that layer's turn of the next update.
    other->AddChild(a, 0);
    EXPECT_TRUE(a->IsDeletePending());
    EXPECT_EQ(other->GetChildCount(), 0);
    root.UpdateTree(0);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "A.deleted"), Log().end());
}

TEST_F(LayerTest, DestructorDeletesEveryChildPendingOrNot) {
    Layer* top = new Layer("top");
    Node* a = new Node("A");
    Node* b = new Node("B");
    top->AddChild(a, -1);
    top->AddChild(b, -1);
    // The node is still listed until an update runs, so the destructor deletes it as well.
    b->Detach();
    int ids[] = {a->GetId(), b->GetId()};
    delete top;
    EXPECT_EQ(probes::Joined(), "top.deleted A.deleted B.deleted");
    for (int id : ids) EXPECT_FALSE(IChildable::IsAlive(id));
}

// --- input -------------------------------------------------------------------

TEST_F(LayerTest, EveryEventReachesEveryLiveChildFrontToBackThenTheLayer) {
    Layer* inner = new Layer("inner");
    root.AddChild(inner, 0);
    inner->AddChild(new Node("leaf"), 0);
    root.AddChild(new Node("front"), 0);
    Node* back = new Node("back");
    root.AddChild(back, -1);
    back->Detach();    // not live: skipped
    struct Case {
        std::function<void(SEventHandled*)> dispatch;
        const char* what;
    } cases[] = {
        {[&](SEventHandled* h) { root.DispatchMouseDown(1, vec2(3, 4), h); }, "down(1@3,4)"},
        {[&](SEventHandled* h) { root.DispatchMouseUp(2, vec2(5, 6), h); }, "up(2@5,6)"},
        {[&](SEventHandled* h) { root.DispatchMouseMove(3, vec2(7, 8), h); }, "move(3@7,8)"},
        {[&](SEventHandled* h) { root.DispatchKeyDown(65, h); }, "keydown(65)"},
        {[&](SEventHandled* h) { root.DispatchKeyUp(66, h); }, "keyup(66)"},
        {[&](SEventHandled* h) { root.DispatchChar(97, h); }, "char(97)"},
    };
    for (const Case& c : cases) {
        Log().clear();
        // A fresh flag for each case, because a set one would silence the handlers.
        SEventHandled handled;
        c.dispatch(&handled);
        std::string w = c.what;
        EXPECT_EQ(probes::Joined(), "front." + w + " leaf." + w + " inner." + w + " root." + w);
        EXPECT_FALSE(handled);
    }
    // This completes the Detach and leaves back without a parent, so the test has to delete it.
    root.UpdateTree(0);
    delete back;
}

TEST_F(LayerTest, AHandledEventStillVisitsEveryoneButBaseHandlersDoNothing) {
    Node* a = new Node("A");
    Node* b = new Node("B");
    Layer* inner = new Layer("inner");
    Node* c = new Node("C");
    root.AddChild(a, -1);
    root.AddChild(inner, -1);
    inner->AddChild(c, -1);
    root.AddChild(b, -1);
    a->consume = true;
    SEventHandled handled;
    // A consumes the event at the front; the handlers after it see the flag set and log nothing.
    root.DispatchMouseDown(1, vec2(), &handled);
    EXPECT_EQ(probes::Joined(), "A.down(1@0,0)");
    EXPECT_TRUE(handled);
    // A consumer that comes later still gets visited (it may decide itself)
    // and the flag only ever grows.
    Log().clear();
    a->consume = false;
    b->consume = true;
    handled = false;
    root.DispatchMouseDown(1, vec2(), &handled);
    // B is last among the children, so only root, which comes after it, stays silent.
    EXPECT_EQ(probes::Joined(), "A.down(1@0,0) C.down(1@0,0) inner.down(1@0,0) B.down(1@0,0)");
    EXPECT_TRUE(handled);
    Log().clear();
    // An event that arrives already handled is logged by nobody, and the flag comes back still
    // set.
    handled = true;
    root.DispatchMouseDown(1, vec2(), &handled);
    EXPECT_EQ(probes::Joined(), "");
    EXPECT_TRUE(handled);
}

TEST_F(LayerTest, InputFlagsAndTheModalRule) {
    Layer* dialog = new Layer("dialog");
    Node* button = new Node("button");
    Node* behind = new Node("behind");
    root.AddChild(dialog, -1);
    dialog->AddChild(button, 0);
    root.AddChild(behind, -1);
    dialog->SetModal(true);

    SEventHandled handled;
    root.DispatchKeyDown(1, &handled);
    // The modal dialog lets its own child and itself react first and then marks the event handled,
    // so behind and root log nothing.
    EXPECT_EQ(probes::Joined(), "button.keydown(1) dialog.keydown(1)");
    EXPECT_TRUE(handled);    // set by the modal dialog, after its own turn

    // A modal layer with its input off still blocks everything after it.
    Log().clear();
    handled = false;
    // Despite its name this switch also gates key events, which is why the dialog and its button
    // log nothing here.
    dialog->SetMouseEnable(false);
    root.DispatchKeyDown(1, &handled);
    EXPECT_EQ(probes::Joined(), "");
    EXPECT_TRUE(handled);

    // Hidden and paused nodes with input on still get events; a leaf with
    // its own input off gets none.
    Log().clear();
    handled = false;
    dialog->SetModal(false);
    dialog->SetMouseEnable(true);
    dialog->SetVisible(false);
    behind->SetPause(true);    // pausing turns input off...
    // The order matters: SetPause(true) clears the input flag, so enabling input has to come after
    // it.
    behind->SetMouseEnable(true);
    root.DispatchKeyDown(2, &handled);
    EXPECT_EQ(probes::Joined(), "button.keydown(2) dialog.keydown(2) behind.keydown(2) root.keydown(2)");
    Log().clear();
    button->SetMouseEnable(false);
    root.SetMouseEnable(false);    // a layer without input passes nothing down, even to itself
    root.DispatchKeyDown(3, &handled);
    EXPECT_EQ(probes::Joined(), "");
    // With root's input off nothing in the tree could set the flag, so it keeps the false assigned
    // above.
    EXPECT_FALSE(handled);
}

TEST_F(LayerTest, NodesThatChangeTheTreeDuringDispatch) {
    std::vector<Node*> n = Fill("ABCDE");
    Node* appended = new Node("appended");
    Node* atFront = new Node("atFront");
    int idD = n[3]->GetId();
    // The event walk takes in children appended while it runs, whereas a child added during an
    // update waits for the next frame. After A's callback the list is atFront, B (marked), C, D,
    // E, appended, and the walk goes on with C.
    n[0]->onEvent = [&] {
        root.AddChild(atFront, 0);       // in front of the walk: does not get the event
        root.AddChild(appended, -1);     // behind the walk: gets it
        root.RemoveChild(n[0], false);   // itself, unlinked at once
        n[1]->Destroy();                 // a later sibling, skipped from now on
    };
    n[2]->onEvent = [&] {
        delete n[3];                     // deleted outright by a sibling
        // Marking is enough to drop C from the live order below, but it stays allocated while its
        // own callback is running.
        n[2]->Destroy();                 // and itself, deferred
    };
    SEventHandled handled;
    root.DispatchChar(1, &handled);
    EXPECT_EQ(probes::Joined(), "A.char(1) C.char(1) D.deleted E.char(1) appended.char(1) root.char(1)");
    EXPECT_FALSE(IChildable::IsAlive(idD));
    EXPECT_EQ(n[0]->GetParent(), nullptr);
    EXPECT_EQ(Order(root), "atFront E appended");
    // B and C are deleted here. A was unlinked by RemoveChild, so the test deletes it itself.
    root.UpdateTree(0);
    delete n[0];
}

// --- the scene root --------------------------------------------------------

TEST(SceneRootTest, ForwardsEachFrameAndEventToTheRoot) {
    // This test does not use the fixture, so it clears the log itself and makes its own root on
    // the heap.
    Log().clear();
    Layer* root = new Layer("root");
    root->AddChild(new Node("A"), 0);
    CSceneRoot::SetRoot(root);
    ASSERT_NE(CSceneRoot::Get(), nullptr);
    EXPECT_EQ(CSceneRoot::Get()->GetRoot(), root);
    CSceneRoot* scene = CSceneRoot::Get();
    scene->Update(0.5f);
    scene->DispatchMouseDown(1, vec2(1, 2));
    scene->DispatchMouseUp(2, vec2(3, 4));
    scene->DispatchMouseMove(1, vec2(5, 6));
    scene->DispatchKeyDown(7);
    scene->DispatchKeyUp(8);
    scene->DispatchChar(9);
    EXPECT_EQ(probes::Joined(),
              "A.update(500) root.update(500) A.down(1@1,2) root.down(1@1,2) A.up(2@3,4) root.up(2@3,4) "
              "A.move(1@5,6) root.move(1@5,6) A.keydown(7) root.keydown(7) A.keyup(8) root.keyup(8) "
              "A.char(9) root.char(9)");
    // Each event starts unhandled, whatever the one before did.
    Log().clear();
    // A modal root sets the flag at the end of its turn. If the two keys shared one flag, the
    // second would log nothing.
    root->SetModal(true);
    scene->DispatchKeyDown(1);
    scene->DispatchKeyDown(2);
    EXPECT_EQ(probes::Joined(), "A.keydown(1) root.keydown(1) A.keydown(2) root.keydown(2)");
    // Without a root, Update and DispatchChar do nothing. SetRoot does not delete the old root, so
    // it still belongs to the test.
    CSceneRoot::SetRoot(nullptr);
    scene->Update(1);
    scene->DispatchChar(1);
    delete root;
}

}  // namespace
