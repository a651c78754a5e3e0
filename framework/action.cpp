#include "framework/action.h"

#include "framework/action_composite.h"
#include "engine/core/message_box.h"

namespace {

int g_nextActionId = 1;

}  // namespace

// --- CActionImpl -----------------------------------------------------------

CActionImpl* CActionImpl::Then(CActionImpl* next) {
    CActionSiquense* s = new CActionSiquense();
    s->Add(this);
    s->Add(next);
    return s;
}

CActionImpl* CActionImpl::With(CActionImpl* other) {
    CActionSimul* s = new CActionSimul();
    s->Add(this);
    s->Add(other);
    return s;
}

CActionImpl* CActionImpl::Repeat(int count) { return new CActionRepeate(this, count); }

void CActionImpl::AssignNewId() { m_id = g_nextActionId++; }

// --- CActionRegistry -------------------------------------------------------

CActionRegistry* CActionRegistry::Get() {
    static CActionRegistry* registry = new CActionRegistry();
    return registry;
}

// --- CAction ---------------------------------------------------------------

CAction::CAction(CActionImpl* impl) : m_action(impl) {
    if (impl) {
        impl->AssignNewId();
        m_id = impl->GetId();
    }
}

CAction::CAction(CAction& other) { TakeFrom(other); }

CAction& CAction::operator=(CAction& other) {
    if (&other == this) return *this;
    if (Owns() && m_action != other.m_action) delete m_action;
    TakeFrom(other);
    return *this;
}

CAction::~CAction() {
    if (Owns()) delete m_action;
}

void CAction::TakeFrom(CAction& other) {
    m_action = other.m_action;
    m_id = other.m_id;
    m_released = other.m_released;
    other.m_released = true;
}

bool CAction::IsRunning() const {
    return m_action && CActionRegistry::Get()->Contains(m_id) && !m_action->IsFinished();
}

void CAction::Stop() {
    if (IsRunning()) m_action->SetFinished();
    else if (Owns()) delete m_action;
    m_action = nullptr;
    m_released = false;
}

void CAction::Finish() {
    if (IsRunning()) m_action->Finish();
    Stop();
}

void CAction::SetPaused(bool paused) {
    if (IsRunning()) m_action->SetPaused(paused);
}

// A released handle no longer owns its action, which may already be inside
// a composite, run by an owner or deleted: after the box it is combined as
// if it were empty, so no action ever gets two owners.

CAction CAction::Then(CAction next) {
    if (m_released) sysMessageBox("Action in already used! #3", "Error", 0);
    if (next.m_released) sysMessageBox("Action in already used! #4", "Error", 0);
    CAction result;
    if (!Owns()) result.TakeFrom(next);
    else if (next.Owns()) {
        m_released = next.m_released = true;
        result = CAction(m_action->Then(next.m_action));
    } else result.TakeFrom(*this);
    return result;
}

CAction CAction::With(CAction other) {
    if (m_released) sysMessageBox("Action in already used! #5", "Error", 0);
    if (other.m_released) sysMessageBox("Action in already used! #6", "Error", 0);
    CAction result;
    if (!Owns()) result.TakeFrom(other);
    else if (other.Owns()) {
        m_released = other.m_released = true;
        result = CAction(m_action->With(other.m_action));
    } else result.TakeFrom(*this);
    return result;
}

CAction CAction::Repeat(int count) {
    if (m_released) sysMessageBox("Action in already used! #7", "Error", 0);
    CAction result;
    if (Owns()) {
        m_released = true;
        result = CAction(m_action->Repeat(count));
    } else result.TakeFrom(*this);
    return result;
}

CAction CAction::Clone() {
    CAction result;
    if (!m_action) m_released = true;    // moved from, as an empty copy source
    // A released handle's action is touched only while it surely exists.
    else if (Owns() || IsRunning()) result = CAction(m_action->Clone());
    return result;
}

// --- IActionable -----------------------------------------------------------

IActionable::~IActionable() {
    for (WalkFrame* f = m_walk; f; f = f->outer) f->ownerDeleted = true;
    // Taken out first, so that what a dying action does to its owner meets
    // an empty owner.
    while (ActionList* actions = m_actions) {
        m_actions = nullptr;
        for (const auto& [order, a] : *actions) {
            CActionRegistry::Get()->Remove(a->GetId());
            // An action being stepped is still on the stack; its walk deletes it.
            bool stepping = false;
            for (WalkFrame* f = m_walk; f; f = f->outer) stepping = stepping || f->current == a;
            if (!stepping) delete a;
        }
        delete actions;
    }
}

void IActionable::Run(CAction& action) {
    if (action.IsReleased()) {
        sysMessageBox("Action in already used! #8", "Error", 0);
        return;
    }
    CActionImpl* a = action.GetImpl();
    if (!a) return;
    if (!m_actions) m_actions = new ActionList();
    action.Release();
    // Actions given during a walk come after all others and so are stepped
    // in that same walk.
    bool held = false;
    for (const auto& [order, b] : *m_actions) held = held || b == a;
    if (!held) m_actions->emplace(m_actions->empty() ? 0 : m_actions->rbegin()->first + 1, a);
    CActionRegistry::Get()->Add(a->GetId());
}

void IActionable::UpdateActions(float dt) {
    if (!m_actions) return;
    WalkFrame frame{m_walk, nullptr, false};
    m_walk = &frame;
    auto it = m_actions->begin();
    while (it != m_actions->end()) {
        CActionImpl* a = it->second;
        if (!a->IsFinished()) {
            frame.current = a;
            a->Step(dt);
            frame.current = nullptr;
            if (frame.ownerDeleted) {
                // The step deleted this owner: everything else is gone.
                delete a;
                return;
            }
        }
        if (!a->IsFinished()) {
            ++it;
            continue;
        }
        CActionRegistry::Get()->Remove(a->GetId());
        delete a;
        it = m_actions->erase(it);
        if (m_actions->empty()) {
            delete m_actions;
            m_actions = nullptr;
            break;
        }
    }
    m_walk = frame.outer;
}

void IActionable::StopAction(const CAction& action) {
    if (!m_actions || !action.GetImpl()) return;
    for (const auto& [order, a] : *m_actions)
        if (a == action.GetImpl()) {
            if (a->GetId() == action.GetId()) a->SetFinished();
            return;
        }
}

void IActionable::StopAllActions() {
    if (!m_actions) return;
    for (const auto& [order, a] : *m_actions) a->SetFinished();
}
