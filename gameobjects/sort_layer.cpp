/*
 * Sorts the children front to back on every update, the larger sort key first.
 */
#include "gameobjects/sort_layer.h"

#include "framework/checked_cast.h"
#include "framework/sortable.h"

bool CSortLayer::InFront(IChildable* a, IChildable* b) {
    if (a->IsOnTop() != b->IsOnTop()) return a->IsOnTop();
    ISortable* sa = CheckedCast<ISortable>(a);
    ISortable* sb = CheckedCast<ISortable>(b);
    // Two unsortable children give false both ways, which counts as a tie.
    if (!sa || !sb) return sa != nullptr;
    return sa->GetSortKey() > sb->GetSortKey();
}

void CSortLayer::Update(float) { SortChildren(&CSortLayer::InFront); }
