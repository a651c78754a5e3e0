#include "gameobjects/object_hooks.h"

namespace {
IObjectHooks g_silent;
IObjectHooks* g_hooks = &g_silent;
}  // namespace

IObjectHooks& ObjectHooks() { return *g_hooks; }
void SetObjectHooks(IObjectHooks* hooks) { g_hooks = hooks ? hooks : &g_silent; }
