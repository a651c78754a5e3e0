// The object layer's depth order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sortable.h"
#include "gameobjects/sort_layer.h"

namespace {

// Checks the front-to-back order that CSortLayer gives its children, using nodes without a sort
// key and nodes whose key the test sets by hand. The sorting happens in UpdateTree, so each
// expected order is read only after an update. Order lists the names from child 0, the front one,
// to the back.
class Plain : public IChildable {
public:
    explicit Plain(const std::string& name) { SetName(name); }
};

class Sorted : public IChildable, public ISortable {
public:
    Sorted(const std::string& name, float key) : m_key(key) { SetName(name); }
    float GetSortKey() override { return m_key; }
    float m_key;
};

std::string Order(const CLayer& layer) {
    std::string s;
    for (int i = 0; i < layer.GetChildCount(); ++i) s += (s.empty() ? "" : " ") + layer.GetChild(i)->GetName();
    return s;
}

TEST(SortLayerTest, OnTopThenLargerKeysFirstThenTheUnsortable) {
    struct Child {
        const char* name;
        bool sortable;
        float key;
        bool onTop;
    };
    // Equal keys must not swap, or objects on one line would flicker: c with 80 goes first, then
    // a, b and d with 50 stay as added. Having a key outranks its value, so even -1000 comes
    // before the unsortable. Their key field is never used.
    struct Case {
        const char* what;
        std::vector<Child> children;    // front first, as added
        const char* order;
    } cases[] = {
        {"a lower base line comes to the front", {{"high", true, 10, false}, {"low", true, 300, false}}, "low high"},
        {"equal keys keep their order",
         {{"a", true, 50, false}, {"b", true, 50, false}, {"c", true, 80, false}, {"d", true, 50, false}},
         "c a b d"},
        {"the unsortable go behind every sortable child, in their order",
         {{"x", false, 0, false}, {"s", true, -1000, false}, {"y", false, 0, false}},
         "s x y"},
        {"an on-top child stays in front of all",
         {{"s", true, 900, false}, {"top", false, 0, true}, {"t", true, 100, false}},
         "top s t"},
    };
    for (const Case& c : cases) {
        CSortLayer layer;
        for (const Child& ch : c.children) {
            IChildable* node = ch.sortable ? static_cast<IChildable*>(new Sorted(ch.name, ch.key))
                                           : static_cast<IChildable*>(new Plain(ch.name));
            // Index -1 appends, which keeps the children in the order of the table.
            layer.AddChild(node, -1);
            if (ch.onTop) node->SetOnTop(true);
        }
        layer.UpdateTree(0.02f);
        EXPECT_EQ(Order(layer), c.order) << c.what;
    }
}

TEST(SortLayerTest, OrderFollowsKeysThatChangeFromUpdateToUpdate) {
    CSortLayer layer;
    auto* walker = new Sorted("walker", 100);
    layer.AddChild(walker, -1);
    layer.AddChild(new Sorted("house", 200), -1);
    layer.UpdateTree(0.02f);
    EXPECT_EQ(Order(layer), "house walker");
    // 250 now exceeds the house's 200, so the next update must sort again.
    walker->m_key = 250;    // walked down past the house
    layer.UpdateTree(0.02f);
    EXPECT_EQ(Order(layer), "walker house");
}

}  // namespace
