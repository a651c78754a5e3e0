#pragma once
// The level's object layer: on every update its children are put in depth
// order, so that an object lower on the screen is drawn over one above it
// and gets input first.

#include "framework/layer.h"

class CSortLayer : public CLayer {
public:
    CSortLayer() { SetName("objects"); }

    // Whether a goes before (in front of) b: on-top children first, then
    // sortable ones by falling key, then the rest. Ties keep their order
    // (the sort is stable).
    static bool InFront(IChildable* a, IChildable* b);

    void Update(float dt) override;
};
