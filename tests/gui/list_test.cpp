// The list through the scene's input dispatch: rows stacked in order after
// adds, inserts, removals and replacements (several in one frame), the
// parts of a row and their offsets, selection by press, the double click,
// the hover highlight with its sound, and replacing a row's pictures.

#include "gui/list.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "tests/framework/sound_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Text(vec2 v) { return std::to_string(std::lround(v.x)) + "," + std::to_string(std::lround(v.y)); }

// Logs what the rows and the list report.
struct Listener : IDelegateCalled {
    std::vector<std::string> calls;
    void Selected(CListItem* row) { calls.push_back("+" + row->GetName()); }
    void Deselected(CListItem* row) { calls.push_back("-" + row->GetName()); }
    void DoubleClicked(CListItem* row) { calls.push_back("double " + row->GetName()); }
};

// Content that takes every press within 10 pixels of its origin, as a
// button inside a row would.
struct PressTaker : CLayer {
    void HandleMouseDown(int, vec2 pos, SEventHandled* handled) override {
        const vec2 o = LocalToWorld(vec2());
        if (AbsDiff(pos.x, o.x) < 10 && AbsDiff(pos.y, o.y) < 10) *handled = true;
    }
};

// Row kinds by the size of their background picture.
const std::map<char, vec2> kRowSizes = {
    {'a', {100, 20}}, {'b', {150, 30}}, {'c', {120, 40}}, {'x', {80, 10}}, {'y', {90, 25}},
};

struct ListTest : SoundSceneTest {
    using Names = std::vector<std::string>;
    static constexpr float kSpace = 5;
    const vec2 kListPos{10, 100};

    void SetUp() override {
        SoundSceneTest::SetUp();
        dir.Write("data/Sounds/Sounds.xml", R"(<sounds><sound name="MouseEnter" file="enter.wav" volume="50"/></sounds>)");
        PutTone("data/Sounds/enter.wav", 50);
        for (const auto& kind : kRowSizes)
            WritePicture(dir.Path(std::string("bg_") + kind.first + ".tga"), int(kind.second.x), int(kind.second.y));
        WritePicture(dir.Path("sel.tga"), 60, 15);
        WritePicture(dir.Path("light.tga"), 70, 12);
        MakeList();
    }
    void TearDown() override {
        for (CListItem* row : refused) delete row;
        DeleteSceneAndSprites();
        SoundSceneTest::TearDown();
    }

    void MakeList() {
        list = new CListGUI(kSpace);
        list->Move(kListPos);
        root->AddChild(list, -1);
        list->m_onDoubleClick.AddFunc(&listener, &Listener::DoubleClicked);
    }
    // A new empty list in place of the old one, for the next case of a table.
    void Fresh() {
        root->RemoveChild(list, false);
        delete list;
        for (CListItem* row : refused) delete row;
        refused.clear();
        listener.calls.clear();
        MakeList();
    }

    // A row of kind k named k (plus a suffix), with a selection and a
    // highlight picture unless told otherwise.
    CListItem* Row(char k, const std::string& suffix = "", bool highlight = true) {
        CListItem* row = new CListItem("sel.tga", std::string("bg_") + k + ".tga", highlight ? "light.tga" : "");
        row->SetName(std::string(1, k) + suffix);
        row->m_onSelect.AddFunc(&listener, &Listener::Selected);
        row->m_onDeselect.AddFunc(&listener, &Listener::Deselected);
        return row;
    }
    void AddRows(const std::string& kinds) {
        for (char k : kinds) list->AddItem(Row(k));
    }
    std::string Order() const {
        std::string s;
        for (CListItem* row : list->GetItems()) s += (s.empty() ? "" : " ") + row->GetName();
        return s;
    }
    // A point inside the row at index, in screen space.
    vec2 Inside(int index) const {
        CListItem* row = list->GetItem(index);
        return row->LocalToWorld(vec2()) + vec2(3, 3);
    }
    static int SoundCount() { return int(CSoundManager::Get()->GetPlayers().size()); }
    void Settle() { Step(10); }

    CListGUI* list = nullptr;
    Listener listener;
    std::vector<CListItem*> refused;    // rows outside the list, deleted by the fixture
};

// --- order and size ----------------------------------------------------------

TEST_F(ListTest, RowsStackInOrderAfterEveryChange) {
    struct Op {
        char what;    // a add, i insert (number), r remove (index), p replace (number)
        char kind;
        int at;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;    // all in one frame
        const char* order;
        vec2 size;
    };
    const Case cases[] = {
        {"empty", {}, "", {0, -kSpace}},
        {"added", {{'a', 'a', 0}, {'a', 'b', 0}, {'a', 'c', 0}}, "a b c", {150, 100}},
        {"middle removed", {{'a', 'a', 0}, {'a', 'b', 0}, {'a', 'c', 0}, {'r', 0, 1}}, "a c", {150, 65}},
        {"two removed at the front", {{'a', 'a', 0}, {'a', 'b', 0}, {'a', 'c', 0}, {'r', 0, 0}, {'r', 0, 0}},
         "c", {150, 40}},
        {"last, then first removed", {{'a', 'a', 0}, {'a', 'b', 0}, {'a', 'c', 0}, {'r', 0, 2}, {'r', 0, 0}},
         "b", {150, 30}},
        {"all removed", {{'a', 'a', 0}, {'a', 'b', 0}, {'r', 0, 1}, {'r', 0, 0}}, "", {150, -kSpace}},
        {"inserted first", {{'a', 'a', 0}, {'a', 'b', 0}, {'i', 'x', 1}}, "x a b", {150, 70}},
        {"inserted second", {{'a', 'a', 0}, {'a', 'b', 0}, {'i', 'x', 2}}, "a x b", {150, 70}},
        {"inserted last", {{'a', 'a', 0}, {'a', 'b', 0}, {'i', 'x', 3}}, "a b x", {150, 70}},
        {"inserted into empty", {{'i', 'x', 1}}, "x", {80, 10}},
        // The second row (30 high) gives way to one 10 high: 20 less.
        {"second replaced", {{'a', 'a', 0}, {'a', 'b', 0}, {'a', 'c', 0}, {'p', 'x', 2}}, "a x c", {150, 80}},
        {"first replaced", {{'a', 'a', 0}, {'a', 'b', 0}, {'p', 'y', 1}}, "y b", {150, 60}},
        {"removed, then inserted in its place",
         {{'a', 'a', 0}, {'a', 'b', 0}, {'a', 'c', 0}, {'r', 0, 1}, {'i', 'x', 2}}, "a x c", {150, 80}},
        {"inserted, then removed before it",
         {{'a', 'a', 0}, {'a', 'b', 0}, {'i', 'x', 2}, {'r', 0, 0}}, "x b", {150, 45}},
        {"bad numbers ignored",
         {{'a', 'a', 0}, {'a', 'b', 0}, {'r', 0, -1}, {'r', 0, 2}, {'i', 'x', 0}, {'i', 'x', 4}, {'p', 'x', 0},
          {'p', 'x', 3}},
         "a b", {150, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::vector<int> removedIds;
        for (const Op& op : c.ops) {
            if (op.what == 'r' && list->GetItem(op.at)) removedIds.push_back(list->GetItem(op.at)->GetId());
            if (op.what == 'a') {
                list->AddItem(Row(op.kind));
                continue;
            }
            if (op.what == 'r') {
                list->RemoveItem(op.at);
                continue;
            }
            CListItem* row = Row(op.kind);
            if (op.what == 'p' && list->GetItem(op.at - 1)) removedIds.push_back(list->GetItem(op.at - 1)->GetId());
            if (op.what == 'i') list->InsertItem(row, op.at);
            else list->ReplaceItem(row, op.at);
            if (list->GetItemNumber(row) == 0) refused.push_back(row);    // still ours
        }
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Text(list->GetSize()), Text(c.size));
        Step();
        // Removed rows are gone; the rest stand top to bottom with the gap.
        for (int id : removedIds) EXPECT_FALSE(IChildable::IsAlive(id));
        EXPECT_EQ(list->GetItemLayer()->GetChildCount(), list->GetItemCount());
        float y = kListPos.y;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            CListItem* row = list->GetItem(i);
            EXPECT_EQ(list->GetItemNumber(row), i + 1);
            EXPECT_EQ(Text(row->LocalToWorld(vec2())), Text(vec2(kListPos.x, y))) << row->GetName();
            y += row->GetSize().y + kSpace;
        }
        // The press area ends with the last row.
        EXPECT_EQ(int(kListPos.y + list->GetSize().y), int(y - kSpace));
    }
}

TEST_F(ListTest, ARowThatIsNotListedHasNoNumber) {
    AddRows("ab");
    CListItem* stranger = Row('c');
    refused.push_back(stranger);
    EXPECT_EQ(list->GetItemNumber(stranger), 0);
    EXPECT_EQ(list->GetItemNumber(nullptr), 0);
    list->AddItem(nullptr);
    list->InsertItem(nullptr, 1);
    list->ReplaceItem(nullptr, 1);
    EXPECT_EQ(Order(), "a b");
}

// --- the parts of a row ------------------------------------------------------

TEST_F(ListTest, ContentGoesIntoItsPartWithTheListsOffsets) {
    list->SetShiftLeftLayers(vec2(4, 0));
    AddRows("b");    // 150 x 30
    list->SetShiftRightLayers(vec2(-6, 1));
    CListItem* row = list->GetItem(0);
    struct Case {
        int where;
        const char* name;
        vec2 at;    // the content's origin (its centre) in the row
    };
    const Case cases[] = {
        {CListItem::kLeft, "left", {4 + 10, 15}},       // first in the left part, at the left edge
        {CListItem::kCenter, "centre", {75, 15}},       // in the middle
        {CListItem::kRight, "right", {150 - 6 - 10, 16}},
        {CListItem::kLeft, "left2", {4 + 20 + 10, 15}},    // the newest left item follows the first
    };
    for (const Case& c : cases) {
        CLayer* content = new CLayer();
        content->SetName(c.name);
        row->AddContent(content, vec2(20, 10), c.where);
    }
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IChildable* found = row->FindChild(c.name);
        ASSERT_NE(found, nullptr);
        const vec2 world = dynamic_cast<CLayer*>(found)->LocalToWorld(vec2());
        EXPECT_EQ(Text(world - row->LocalToWorld(vec2())), Text(c.at));
    }
    EXPECT_EQ(row->FindChild("nothing"), nullptr);
    EXPECT_EQ(Text(row->GetContentSize()), "80,10");
    EXPECT_EQ(Text(row->GetSize()), "150,30");    // the background sets it, not the content

    // An unknown part adds nothing; the object stays with the caller.
    CLayer stray;
    row->AddContent(&stray, vec2(20, 10), 3);
    EXPECT_EQ(stray.GetParent(), nullptr);
    EXPECT_EQ(row->AddContent(nullptr, vec2(1, 1), 0), row);
}

TEST_F(ListTest, ARowWithoutPicturesTakesItsSizeFromItsContent) {
    CListItem* row = new CListItem("", "", "");
    refused.push_back(row);
    row->AddContent(new CLayer(), vec2(30, 12), CListItem::kLeft);
    row->AddContent(new CLayer(), vec2(50, 18), CListItem::kRight);
    EXPECT_EQ(Text(row->GetSize()), "80,18");
    // A fixed size of no height takes the content's height.
    row->SetSize(vec2(200, 0));
    EXPECT_FALSE(row->IsAutoSize());
    EXPECT_EQ(Text(row->GetSize()), "200,18");
    EXPECT_EQ(Text(row->GetRightLayer()->GetPos()), "200,9");
    EXPECT_EQ(Text(row->GetCenterLayer()->GetPos()), "100,9");
    // A fixed size survives new pictures.
    row->SetImages("", "bg_c.tga", "");
    EXPECT_EQ(Text(row->GetSize()), "200,18");
}

TEST_F(ListTest, NewPicturesReplaceTheOldOnes) {
    CListItem* row = Row('a');
    refused.push_back(row);
    struct Case {
        const char *select, *background, *highlight;
        vec2 size;
    };
    // Auto size from the background, else the selection, else the highlight.
    const Case cases[] = {
        {"", "bg_b.tga", "", {150, 30}},
        {"sel.tga", "", "light.tga", {150, 30}},
        {"", "", "", {150, 30}},    // three empty names change nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.select) + c.background + c.highlight);
        const int oldIds[3] = {row->GetSelectPicture()->GetId(), row->GetBackground()->GetId(),
                               row->GetHighlightPicture()->GetId()};
        row->SetImages(c.select, c.background, c.highlight);
        row->UpdateTree(0);    // the disposed pictures go
        const bool replaced[3] = {*c.select != 0, *c.background != 0, *c.highlight != 0};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(IChildable::IsAlive(oldIds[i]), !replaced[i]) << i;
        // The three parts in front, then highlight, selection and background.
        ASSERT_EQ(row->GetChildCount(), 6);
        EXPECT_EQ(row->GetChild(0), row->GetRightLayer());
        EXPECT_EQ(row->GetChild(1), row->GetCenterLayer());
        EXPECT_EQ(row->GetChild(2), row->GetLeftLayer());
        EXPECT_EQ(row->GetChild(3), row->GetHighlightPicture());
        EXPECT_EQ(row->GetChild(4), row->GetSelectPicture());
        EXPECT_EQ(row->GetChild(5), row->GetBackground());
        EXPECT_EQ(Text(row->GetSize()), Text(c.size));
    }

    struct Only {
        const char *select, *highlight;
        vec2 size;
    };
    const Only only[] = {{"sel.tga", "light.tga", {60, 15}}, {"", "light.tga", {70, 12}}};
    for (const Only& o : only) {
        CListItem* bare = new CListItem(o.select, "", o.highlight);
        refused.push_back(bare);
        EXPECT_EQ(Text(bare->GetSize()), Text(o.size)) << o.select << o.highlight;
        EXPECT_EQ(bare->GetHighlightPicture()->GetOpacity(), 0.0f);
    }
}

// --- selection -----------------------------------------------------------------

TEST_F(ListTest, APressSelectsTheRowUnderItOrKeepsTheSelection) {
    // Rows a (y 100..120), b (125..155), c (160..200); b starts selected.
    struct Case {
        const char* name;
        vec2 at;
        int button;
        bool handledBefore;
        bool handled;
        const char* selected;
        Names calls;
    };
    const Case cases[] = {
        {"on c", {50, 170}, 1, false, true, "c", {"-a", "-b", "+c"}},
        {"middle button", {50, 110}, 3, false, true, "a", {"+a", "-b", "-c"}},
        {"in a gap", {50, 122}, 1, false, false, "b", {"-a", "-b", "-c", "+b"}},
        {"in a row's content", {50, 140}, 1, true, true, "b", {"-a", "-b", "-c", "+b"}},
        {"right of the narrow row a", {130, 110}, 1, false, false, "b", {"-a", "-b", "-c", "+b"}},
        {"on b's top edge", {50, 125}, 1, false, false, "b", {"-a", "-b", "-c", "+b"}},
        {"on the list's top edge", {50, 100}, 1, false, false, "b", {}},
        {"right button", {50, 170}, 2, false, false, "b", {}},
        {"outside", {50, 300}, 1, false, false, "b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddRows("abc");
        list->GetItem(1)->Select();
        listener.calls.clear();
        EXPECT_EQ(Down(c.at, c.button, c.handledBefore), c.handled);
        std::string selected;
        for (CListItem* row : list->GetItems())
            if (row->IsSelected()) selected += row->GetName();
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(listener.calls, c.calls);
    }
}

TEST_F(ListTest, ARowThatIsNotSelectableIgnoresPressesAndDoubleClicks) {
    // a selectable and selected, b not selectable, c selectable.
    AddRows("abc");
    list->GetItem(1)->m_selectable = false;
    list->GetItem(0)->Select();
    listener.calls.clear();
    const vec2 onB = Inside(1);
    EXPECT_FALSE(Down(onB)) << "the press goes on to the nodes behind the list";
    EXPECT_FALSE(Down(onB)) << "and so does the second press of a double click";
    EXPECT_EQ(listener.calls, (Names{"-a", "-c", "+a", "-a", "-c", "+a"}));
    EXPECT_TRUE(list->GetItem(0)->IsSelected());
    EXPECT_FALSE(list->GetItem(1)->IsSelected());
    // Selectable rows still select as before.
    listener.calls.clear();
    EXPECT_TRUE(Down(Inside(2)));
    EXPECT_EQ(listener.calls, (Names{"-a", "+c"}));
}

TEST_F(ListTest, AButtonInARowKeepsTheSelection) {
    AddRows("ab");
    CListItem* b = list->GetItem(1);
    b->AddContent(new PressTaker(), vec2(20, 20), CListItem::kCenter);
    list->GetItem(0)->Select();
    Step();
    EXPECT_TRUE(Down(b->LocalToWorld(vec2(75, 15))));
    EXPECT_TRUE(list->GetItem(0)->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(Down(b->LocalToWorld(vec2(10, 15))));    // beside the button
    EXPECT_TRUE(b->IsSelected());
}

TEST_F(ListTest, AnEmptyListTakesNoPress) {
    EXPECT_FALSE(Down(kListPos + vec2(1, 1)));
    EXPECT_FALSE(Down(kListPos + vec2(1, -1)));
    EXPECT_FALSE(list->IsClickPending());
}

TEST_F(ListTest, TheSelectionFadesAndAPressOnEmptySpaceLeavesItShown) {
    list->SetTimeToSelect(0.2f);    // before any row: rows added later take it
    AddRows("ab");
    CListItem* a = list->GetItem(0);
    EXPECT_EQ(a->GetTimeToSelect(), 0.2f);
    Down(Inside(0));
    Step(2);
    EXPECT_NEAR(a->GetSelectPicture()->GetOpacity(), 0.5f, 0.01f);
    Settle();
    EXPECT_EQ(a->GetSelectPicture()->GetOpacity(), 1.0f);

    // The gap: a sees a deselect and a select, and its picture stays up.
    Down(vec2(50, 122));
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_EQ(a->GetSelectPicture()->GetOpacity(), 1.0f) << i;
    }
    EXPECT_TRUE(a->IsSelected());

    // Selecting the selected row again runs its event again.
    listener.calls.clear();
    a->Select();
    EXPECT_EQ(listener.calls, (Names{"+a"}));

    list->SetTimeToSelect(0.4f);
    list->SetTimeToHighlight(0.3f);
    for (CListItem* row : list->GetItems()) {
        EXPECT_EQ(row->GetTimeToSelect(), 0.4f);
        EXPECT_EQ(row->GetTimeToHighlight(), 0.3f);
    }
    list->DeselectAll();
    EXPECT_FALSE(a->IsSelected());
    Settle();
    EXPECT_EQ(a->GetSelectPicture()->GetOpacity(), 0.0f);
}

TEST_F(ListTest, RowsKeepTheirOwnFadeTimesUntilTheListSetsOne) {
    CListItem* row = Row('a');
    row->SetTimeToSelect(0.5f);
    list->AddItem(row);
    EXPECT_EQ(row->GetTimeToSelect(), 0.5f);
    EXPECT_EQ(row->GetTimeToHighlight(), 0.15f);
}

// --- double click ----------------------------------------------------------------

TEST_F(ListTest, ASecondPressAtTheSameSpotSoonIsADoubleClick) {
    struct Case {
        const char* name;
        float wait;
        vec2 move;
        int button;
        bool isDouble;
    };
    const Case cases[] = {
        {"at once", 0, {0, 0}, 1, true},
        {"after 0.6 s", 0.6f, {0, 0}, 1, true},
        {"after 0.61 s", 0.61f, {0, 0}, 1, false},
        {"moved a little", 0.1f, {0.5f, 0}, 1, false},
        {"another button", 0.1f, {0, 0}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddRows("ab");
        const vec2 p = Inside(1);
        Down(p);
        EXPECT_TRUE(list->IsClickPending());
        root->UpdateTree(c.wait);
        listener.calls.clear();
        Down(p + c.move, c.button);
        EXPECT_EQ(!listener.calls.empty() && listener.calls[0] == "double b", c.isDouble);
        // A double click ends the wait; any other press starts a new one.
        EXPECT_EQ(list->IsClickPending(), !c.isDouble);
        EXPECT_TRUE(list->GetItem(1)->IsSelected());
    }
}

TEST_F(ListTest, DoubleClickDetails) {
    AddRows("ab");
    const vec2 p = Inside(0);
    // The second press is selected again, after the double click.
    Down(p);
    listener.calls.clear();
    Down(p);
    EXPECT_EQ(listener.calls, (Names{"double a", "-a", "-b", "+a"}));
    // A third press is a new first press.
    listener.calls.clear();
    Down(p);
    EXPECT_EQ(listener.calls, (Names{"+a", "-b"}));
    // The right button neither starts nor ends a wait.
    Down(p, 2);
    listener.calls.clear();
    Down(p);
    EXPECT_EQ(listener.calls.front(), "double a");

    // A press that content took does not double-click its row.
    CListItem* b = list->GetItem(1);
    b->AddContent(new PressTaker(), vec2(20, 20), CListItem::kCenter);
    Step();
    const vec2 button = b->LocalToWorld(vec2(75, 15));
    Down(button);
    listener.calls.clear();
    Down(button);
    EXPECT_EQ(listener.calls, (Names{"-a", "-b", "+a"}));
    EXPECT_FALSE(list->IsClickPending());
}

// --- hover -------------------------------------------------------------------

TEST_F(ListTest, HoverHighlightsAndSoundsOncePerEntry) {
    AddRows("ab");
    CListItem* a = list->GetItem(0);
    CListItem* bare = Row('c', "", false);
    list->AddItem(bare);
    Step();
    struct Case {
        const char* name;
        vec2 at;
        bool handledBefore;
        bool handled;
        const char* lit;    // rows highlighted after the move
        int sounds;         // enter sounds made by the move
    };
    const vec2 inA = Inside(0), inB = Inside(1), inBare = Inside(2);
    const Case cases[] = {
        {"outside", {0, 0}, false, false, "", 0},
        {"into a", inA, false, true, "a", 1},
        {"within a", inA + vec2(2, 0), false, true, "a", 0},
        {"into b", inB, false, true, "b", 1},
        {"into the row without highlight", inBare, false, true, "", 0},
        {"back into a", inA, false, true, "a", 1},
        {"over a but covered", inA, true, true, "a", 0},
        {"uncovered, still lit", inA, false, true, "a", 0},
        {"out", {0, 0}, false, false, "", 0},
        {"covered entry", inA, true, true, "", 0},
        {"uncovered", inA, false, true, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = SoundCount();
        EXPECT_EQ(MoveTo(c.at, c.handledBefore), c.handled);
        std::string lit;
        for (CListItem* row : list->GetItems())
            if (row->IsHighlighted()) lit += row->GetName();
        EXPECT_EQ(lit, c.lit);
        EXPECT_EQ(SoundCount() - before, c.sounds);
    }
    Settle();
    EXPECT_EQ(a->GetHighlightPicture()->GetOpacity(), 1.0f);
    EXPECT_EQ(list->GetItem(1)->GetHighlightPicture()->GetOpacity(), 0.0f);
    EXPECT_EQ(SoundCount(), 0);    // finished sounds delete themselves
    MoveTo(vec2(0, 0));
    Step(2);    // 0.1 s of 0.15
    EXPECT_NEAR(a->GetHighlightPicture()->GetOpacity(), 1.0f / 3, 0.01f);
}

}  // namespace
