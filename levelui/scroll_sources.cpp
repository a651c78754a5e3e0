#include "levelui/scroll_sources.h"

#include "gameobjects/object_hooks.h"

namespace {

IScrollSources g_default;
IScrollSources* g_sources = &g_default;

}  // namespace

std::string IScrollSources::GetLevelName() { return ObjectHooks().GetLevelName(); }
int IScrollSources::GetLevelNumber() { return ObjectHooks().GetLevelNumber(); }
SMoney IScrollSources::GetMoney() { return ObjectHooks().GetMoney(); }

IScrollSources& ScrollSources() { return *g_sources; }
void SetScrollSources(IScrollSources* sources) { g_sources = sources ? sources : &g_default; }
