#include "framework/delegate.h"

IDelegateCalled::~IDelegateCalled() { CDelegateManager::Get()->DeleteObj(this); }

CDelegateManager* CDelegateManager::Get() {
    // Never destroyed: delegates and listeners may die during shutdown.
    static CDelegateManager* manager = new CDelegateManager;
    return manager;
}

void CDelegateManager::Add(IDelegate* delegate) { m_delegates.push_back(delegate); }

void CDelegateManager::DeleteDeleg(IDelegate* delegate) {
    // Searched from the newest: short-lived delegates (call actions) die first.
    for (size_t i = m_delegates.size(); i-- > 0;) {
        if (m_delegates[i] == delegate) {
            m_delegates.erase(m_delegates.begin() + long(i));
            return;
        }
    }
}

void CDelegateManager::DeleteObj(const void* obj) {
    // Delete calls no callback and registers nothing, so the list is stable.
    for (IDelegate* d : m_delegates) d->Delete(obj);
}
