/*
 * Carries updates, drawing, input, matrices and colours from a layer down to its children. Walks
 * for drawing, input and hand-down raise a counter; while it is above zero a removal only nulls
 * its list entry, and the last walk to end erases the nulls, so iterators stay valid when
 * callbacks change the tree. UpdateTree updates children from a snapshot checked by id, then
 * deletes or detaches the marked ones in a second pass. Removal with destroy therefore only marks
 * a child, which stays listed until that pass.
 */
#include "framework/layer.h"

#include "framework/checked_cast.h"

#include <utility>
#include <vector>

CLayer::~CLayer() {
    while (!m_children.empty()) {
        IChildable* c = m_children.front();
        m_children.pop_front();
        if (!c) continue;
        // With the parent link cut, the child's destructor has no layer to report to; its entry is
        // already gone.
        c->m_parent = nullptr;
        delete c;
    }
}

// --- list upkeep -------------------------------------------------------------

std::list<IChildable*>::iterator CLayer::Find(const IChildable* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (*it == child) return it;
    return m_children.end();
}

void CLayer::Unlink(std::list<IChildable*>::iterator it) {
    if (m_walking > 0) {
        *it = nullptr;
        m_hasHoles = true;
    } else {
        m_children.erase(it);
    }
}

void CLayer::EndWalk() {
    // Walks nest when a handler starts another walk of this layer: the inner end takes the counter
    // from 2 to 1 and keeps the nulls, as the outer loop may stand on one.
    if (--m_walking == 0 && m_hasHoles) {
        m_children.remove(nullptr);
        m_hasHoles = false;
    }
}

void CLayer::ForgetChild(IChildable* child) {
    auto it = Find(child);
    if (it != m_children.end()) Unlink(it);
}

// --- adding, moving, removing ------------------------------------------------

void CLayer::AddChild(IChildable* child, int index) {
    if (!child) return;
    // A layer cannot hold itself or one of its ancestors.
    for (const IChildable* n = this; n; n = n->GetParent())
        if (n == child) return;
    if (child->GetParent()) child->GetParent()->RemoveChild(child, false);
    // The child is listed and given its parent before SetChildIndex runs, since that moves only
    // listed nodes and would call AddChild again for a child of another parent.
    m_children.push_back(child);
    child->SetParent(this);
    SetChildIndex(child, index);
    if (ITransformable* t = CheckedCast<ITransformable>(child)) t->SetParentMatrix(GetMatrix());
}

void CLayer::SetChildIndex(IChildable* child, int index) {
    if (!child) return;
    int live = GetChildCount();
    int size = 0;
    // size also counts children awaiting removal, so the clamped index may lie past the last live
    // one; the target then stays the end of the list.
    for (IChildable* c : m_children) size += c ? 1 : 0;
    if (index < 0) index += live;
    if (index < 0) index = 0;
    if (index >= size) index = size - 1;

    if (child->GetParent() != this) {
        AddChild(child, index);
        return;
    }
    // A normal child never goes in front of an on-top one.
    if (!child->IsOnTop()) {
        // With an on-top A and normal B and C, index 0 for a new X skips A and becomes 1, so the
        // order is A, X, B, C.
        int pos = 0;
        for (IChildable* c : m_children) {
            if (!c || !c->IsLive()) continue;
            if (pos >= index && !c->IsOnTop()) {
                index = pos;
                break;
            }
            ++pos;
        }
    }
    auto self = Find(child);
    if (self == m_children.end()) return;
    // The index refers to the list before the move: A moved to 2 in A, B, C, D lands before C,
    // giving B, A, C, D.
    auto target = m_children.end();
    int pos = 0;
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (!*it || !(*it)->IsLive()) continue;
        if (pos == index) {
            target = it;
            break;
        }
        ++pos;
    }
    // Moving before itself or before its own successor changes nothing.
    m_children.splice(target, m_children, self);
}

void CLayer::MoveChildToBack(IChildable* child) {
    auto self = Find(child);
    if (self != m_children.end()) m_children.splice(m_children.end(), m_children, self);
}

void CLayer::RemoveChild(IChildable* child, bool destroy) {
    if (!child) return;
    auto it = Find(child);
    if (it == m_children.end()) return;
    if (destroy) {
        child->Destroy();
    } else {
        Unlink(it);
        child->SetParent(nullptr);
    }
}

void CLayer::RemoveChildAt(int index) {
    int pos = 0;
    for (IChildable* c : m_children) {
        if (!c || c->IsDeletePending()) continue;
        if (pos == index) {
            RemoveChild(c, true);
            return;
        }
        ++pos;
    }
}

void CLayer::RemoveAllChildren() {
    for (IChildable* c : m_children)
        if (c) c->Destroy();
}

void CLayer::SortChildren(bool (*less)(IChildable*, IChildable*)) {
    // less must be a strict weak ordering, and it alone decides: on-top children get no special
    // place.
    if (!less) return;
    // Null entries (children unlinked during a walk) sort to the end.
    m_children.sort([less](IChildable* a, IChildable* b) { return a && (!b || less(a, b)); });
}

// --- lookups -----------------------------------------------------------------

int CLayer::GetChildCount() const {
    int n = 0;
    for (IChildable* c : m_children) n += (c && c->IsLive()) ? 1 : 0;
    return n;
}

IChildable* CLayer::GetChild(int index) const {
    if (index < 0) index += GetChildCount();
    if (index < 0) return nullptr;
    for (IChildable* c : m_children) {
        if (!c || !c->IsLive()) continue;
        if (index-- == 0) return c;
    }
    return nullptr;
}

int CLayer::GetChildIndex(const IChildable* child) const {
    int pos = 0;
    for (IChildable* c : m_children) {
        if (!c || !c->IsLive()) continue;
        if (c == child) return pos;
        ++pos;
    }
    return pos;
}

IChildable* CLayer::FindChild(const std::string& name) const {
    for (IChildable* c : m_children) {
        if (!c || c->GetName() != name) continue;
        return c->IsDeletePending() ? nullptr : c;
    }
    return nullptr;
}

// --- per-frame walks ---------------------------------------------------------

void CLayer::UpdateTree(float dt) {
    if (IsPaused()) return;

    // The walk runs over a copy, so children may come and go meanwhile; each
    // one is checked by id before it is touched, in case it was deleted.
    std::vector<std::pair<IChildable*, int>> copy;
    copy.reserve(m_children.size());
    for (IChildable* c : m_children)
        if (c) copy.emplace_back(c, c->GetId());
    for (const auto& entry : copy) {
        IChildable* c = entry.first;
        // The id is tested first, because the pointer may dangle and must not be followed before
        // that.
        if (!IChildable::IsAlive(entry.second) || !c->IsLive()) continue;
        if (CLayer* layer = c->AsLayer()) layer->UpdateTree(dt);
        else c->UpdateUnlessPaused(dt);
    }

    // Deletion waits for this second pass, when the loop above is done with every child. A child
    // with both marks is deleted, not detached.
    BeginWalk();
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        IChildable* c = *it;
        if (!c) continue;
        if (c->IsDeletePending()) {
            Unlink(it);
            c->m_parent = nullptr;
            delete c;
        } else if (c->IsRemovePending()) {
            Unlink(it);
            c->SetParent(nullptr);
        }
    }
    EndWalk();

    // The layer's own update comes after the removals, so children it marks here stay listed until
    // the next update.
    UpdateUnlessPaused(dt);
    UpdateActions(dt);
}

void CLayer::DrawTree() {
    // An invisible layer hides its whole subtree. The test comes before SetMatrix so that
    // SetMatrix is always paired with ResetMatrix.
    if (!IsVisible()) return;
    SetMatrix();
    // Back to front: the front child is drawn last, on top.
    BeginWalk();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        IChildable* c = *it;
        if (!c || !c->IsLive()) continue;
        if (CLayer* layer = c->AsLayer()) layer->DrawTree();
        else c->DrawIfVisible();
    }
    EndWalk();
    // The layer's own picture lies above its children.
    DrawIfVisible();
    ResetMatrix();
}

// --- input -------------------------------------------------------------------

template <class Dispatch, class Send>
void CLayer::DispatchEvent(SEventHandled* handled, Dispatch dispatch, Send send) {
    if (IsMouseEnabled()) {
        // The list itself is walked, so children added meanwhile at its end
        // get the event too; children unlinked meanwhile leave null entries.
        BeginWalk();
        for (auto it = m_children.begin(); it != m_children.end(); ++it) {
            IChildable* c = *it;
            if (!c) continue;
            // Each receiver gets a copy that starts from the result so far; merging it back with
            // |= keeps what earlier receivers set even if this one clears its copy.
            SEventHandled local = *handled;
            if (c->IsLive()) {
                if (CLayer* layer = c->AsLayer()) dispatch(layer, &local);
                else send(c, &local);
            }
            *handled |= local;
        }
        EndWalk();
        SEventHandled local = *handled;
        send(this, &local);
        *handled |= local;
    }
    // This stands outside the mouse test, so a modal layer stops events even when its own subtree
    // gets none.
    if (m_modal) *handled = true;
}

void CLayer::DispatchMouseDown(int button, vec2 pos, SEventHandled* handled) {
    // Nested layers recurse and so apply their own walk and modal rule; the second lambda serves
    // plain children and, at the end, this layer itself.
    DispatchEvent(
        handled, [&](CLayer* l, SEventHandled* h) { l->DispatchMouseDown(button, pos, h); },
        [&](IChildable* c, SEventHandled* h) { c->SendMouseDown(button, pos, h); });
}

void CLayer::DispatchMouseUp(int button, vec2 pos, SEventHandled* handled) {
    DispatchEvent(
        handled, [&](CLayer* l, SEventHandled* h) { l->DispatchMouseUp(button, pos, h); },
        [&](IChildable* c, SEventHandled* h) { c->SendMouseUp(button, pos, h); });
}

void CLayer::DispatchMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    DispatchEvent(
        handled, [&](CLayer* l, SEventHandled* h) { l->DispatchMouseMove(buttons, pos, h); },
        [&](IChildable* c, SEventHandled* h) { c->SendMouseMove(buttons, pos, h); });
}

void CLayer::DispatchKeyDown(int key, SEventHandled* handled) {
    // Keys pass the same mouse-enabled test: a layer with the mouse off hands no key down.
    DispatchEvent(
        handled, [&](CLayer* l, SEventHandled* h) { l->DispatchKeyDown(key, h); },
        [&](IChildable* c, SEventHandled* h) { c->SendKeyDown(key, h); });
}

void CLayer::DispatchKeyUp(int key, SEventHandled* handled) {
    DispatchEvent(
        handled, [&](CLayer* l, SEventHandled* h) { l->DispatchKeyUp(key, h); },
        [&](IChildable* c, SEventHandled* h) { c->SendKeyUp(key, h); });
}

void CLayer::DispatchChar(int ch, SEventHandled* handled) {
    DispatchEvent(
        handled, [&](CLayer* l, SEventHandled* h) { l->DispatchChar(ch, h); },
        [&](IChildable* c, SEventHandled* h) { c->SendChar(ch, h); });
}

// --- hand-down ---------------------------------------------------------------

void CLayer::OnTransformChanged() {
    BeginWalk();
    for (IChildable* c : m_children)
        if (ITransformable* t = c ? CheckedCast<ITransformable>(c) : nullptr) t->SetParentMatrix(m_matrix);
    EndWalk();
}

void CLayer::OnColorChanged() {
    // Read once before the walk, so the children all get the same colour even if one of them
    // changes it meanwhile.
    const sColor4c color = GetColor();
    BeginWalk();
    for (IChildable* c : m_children)
        if (IColorable* target = c ? CheckedCast<IColorable>(c) : nullptr) target->SetParentColor(color);
    EndWalk();
}
