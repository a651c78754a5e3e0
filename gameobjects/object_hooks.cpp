/*
 * Keeps the hooks in force behind a pointer that is never null, as the silent default stands in.
 */
#include "gameobjects/object_hooks.h"

#include "framework/layer.h"

namespace {
IObjectHooks g_silent;
IObjectHooks* g_hooks = &g_silent;
}  // namespace

void IObjectHooks::FlyAmberToSlot(CLayer* icon) {
    if (icon) icon->Destroy();
}

IObjectHooks& ObjectHooks() { return *g_hooks; }
void SetObjectHooks(IObjectHooks* hooks) { g_hooks = hooks ? hooks : &g_silent; }
