#include "gameobjects/object_hooks.h"

#include "gameobjects/level.h"

namespace {
IObjectHooks g_silent;
IObjectHooks* g_hooks = &g_silent;
}  // namespace

IObjectHooks& ObjectHooks() { return *g_hooks; }
void SetObjectHooks(IObjectHooks* hooks) { g_hooks = hooks ? hooks : &g_silent; }

IBonusListener::IBonusListener() { ObjectHooks().AddBonusListener(this); }
IBonusListener::~IBonusListener() { ObjectHooks().RemoveBonusListener(this); }

SMoney IObjectHooks::GetMoney() { return *CLevel::GetCurrent()->GetMoney(); }

int IObjectHooks::PlaceOrder(CGameObject* target, const SMoney& price, bool commit, bool showBlockedWay) {
    return CLevel::GetCurrent()->PlaceOrder(target, &price, commit, showBlockedWay);
}
