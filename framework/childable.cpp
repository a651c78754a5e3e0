/*
 * Holds the state and bookkeeping that scene nodes share. Constructors enter a new id in the live
 * set and the destructor removes it, which is what IsAlive looks up. Input passes from a Send
 * method, which tests the node's own input bit, to the virtual Handle method and from there to the
 * On method. Changes of position are passed on to the parent layer, which owns the order.
 */
#include "framework/childable.h"

#include "framework/layer.h"

#include <unordered_set>

namespace {

// Counts up from 1 without reusing values, so the id of a deleted node doesn't match a newer one.
int s_nextId = 1;

// The ids of the nodes that exist.
std::unordered_set<int>& LiveIds() {
    // Allocated and never freed, so nodes destroyed during program shutdown can still erase their
    // ids.
    static std::unordered_set<int>* ids = new std::unordered_set<int>();
    return *ids;
}

}  // namespace

IChildable::IChildable() : m_id(s_nextId++) { LiveIds().insert(m_id); }

// m_parent and m_asLayer keep their null defaults: the copy is in no list yet, and the source's
// layer pointer would name a different object.
IChildable::IChildable(const IChildable& other) : m_flags(other.m_flags), m_name(other.m_name), m_id(s_nextId++) {
    LiveIds().insert(m_id);
}

IChildable::~IChildable() {
    // A node deleted directly while listed leaves no dangling entry behind.
    if (m_parent) m_parent->ForgetChild(this);
    LiveIds().erase(m_id);
}

bool IChildable::IsAlive(int id) { return LiveIds().count(id) != 0; }

// The default handlers react without marking the event handled, so it goes on to later receivers
// unless an override consumes it.
void IChildable::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (!*handled) OnMouseDown(button, pos);
}
void IChildable::HandleMouseUp(int button, vec2 pos, SEventHandled* handled) {
    if (!*handled) OnMouseUp(button, pos);
}
void IChildable::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    if (!*handled) OnMouseMove(buttons, pos);
}
void IChildable::HandleKeyDown(int key, SEventHandled* handled) {
    if (!*handled) OnKeyDown(key);
}
void IChildable::HandleKeyUp(int key, SEventHandled* handled) {
    if (!*handled) OnKeyUp(key);
}
void IChildable::HandleChar(int ch, SEventHandled* handled) {
    if (!*handled) OnChar(ch);
}

// Without a parent the node is gone when this returns, so it must have been created with new and
// the caller must not touch it again.
void IChildable::Destroy() {
    if (m_parent) m_flags |= kDeletePending;
    else delete this;
}

void IChildable::Detach() {
    if (m_parent) m_flags |= kRemovePending;
}

void IChildable::SetName(const std::string& name) { m_name = name; }

IChildable* IChildable::SetVisible(bool on) {
    SetFlag(kVisible, on);
    return this;
}

IChildable* IChildable::SetMouseEnable(bool on) {
    SetFlag(kMouseEnabled, on);
    return this;
}

IChildable* IChildable::SetPause(bool paused) {
    SetFlag(kPaused, paused);
    SetFlag(kMouseEnabled, !paused);
    return this;
}

void IChildable::SetActive(bool on) {
    SetVisible(on);
    SetPause(!on);
    SetMouseEnable(on);
}

void IChildable::SetParent(CLayer* parent) {
    m_parent = parent;
    // A node detached and then given a parent before the next update is thereby kept; a pending
    // delete is not cancelled.
    m_flags &= ~kRemovePending;
}

bool IChildable::IsPaused() const {
    for (const IChildable* n = this; n; n = n->m_parent)
        if (n->m_flags & kPaused) return true;
    return false;
}

bool IChildable::IsVisible() const {
    for (const IChildable* n = this; n; n = n->m_parent)
        if (!(n->m_flags & kVisible)) return false;
    return true;
}

bool IChildable::IsMouseEnabled() const {
    for (const IChildable* n = this; n; n = n->m_parent)
        if (!(n->m_flags & kMouseEnabled)) return false;
    return true;
}

void IChildable::SetOnTop(bool on) {
    // The move comes before the flag is set, so the layer still sees an ordinary node while
    // placing it. A node already on top keeps its position.
    if (on && !IsOnTop()) BringToFront();
    SetFlag(kOnTop, on);
}

int IChildable::GetIndex() const { return m_parent ? m_parent->GetChildIndex(this) : 0; }

void IChildable::BringToFront() {
    if (m_parent) m_parent->SetChildIndex(this, 0);
}

void IChildable::SendToBack() {
    if (m_parent) m_parent->MoveChildToBack(this);
}

void IChildable::SetIndex(int index) {
    if (m_parent) m_parent->SetChildIndex(this, index);
}

void IChildable::SendMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (m_flags & kMouseEnabled) HandleMouseDown(button, pos, handled);
}
void IChildable::SendMouseUp(int button, vec2 pos, SEventHandled* handled) {
    if (m_flags & kMouseEnabled) HandleMouseUp(button, pos, handled);
}
void IChildable::SendMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    if (m_flags & kMouseEnabled) HandleMouseMove(buttons, pos, handled);
}
// Keys and characters are gated by the mouse bit too, so SetMouseEnable(false) also silences the
// keyboard for this node.
void IChildable::SendKeyDown(int key, SEventHandled* handled) {
    if (m_flags & kMouseEnabled) HandleKeyDown(key, handled);
}
void IChildable::SendKeyUp(int key, SEventHandled* handled) {
    if (m_flags & kMouseEnabled) HandleKeyUp(key, handled);
}
void IChildable::SendChar(int ch, SEventHandled* handled) {
    if (m_flags & kMouseEnabled) HandleChar(ch, handled);
}

void IChildable::UpdateUnlessPaused(float dt) {
    if (!IsPaused()) Update(dt);
}

void IChildable::DrawIfVisible() {
    if (IsVisible()) Draw();
}
