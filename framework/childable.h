#pragma once
// A node of the scene tree: its parent layer, six state flags, a name and
// a serial id, and the virtual slots through which the tree draws, updates
// and feeds input to it.
//
// Nodes in a layer are never deleted on the spot: Destroy marks them and
// the layer deletes them at its next update. Holders that may outlive a
// node keep its id and ask IsAlive before touching it.

#include "framework/math.h"

#include <string>

class CLayer;

// Whether some earlier receiver has consumed an input event. It is only
// ever OR-ed: nobody can un-handle an event.
struct SEventHandled {
    bool m_handled = false;

    SEventHandled(bool handled = false) : m_handled(handled) {}
    SEventHandled& operator=(bool handled) {
        m_handled = handled;
        return *this;
    }
    SEventHandled& operator|=(bool handled) {
        m_handled = m_handled || handled;
        return *this;
    }
    // A new flag, set when this one is or b holds; this one is unchanged.
    // Widgets test "already handled or not for me" in one expression.
    SEventHandled operator||(bool b) const { return SEventHandled(m_handled || b); }
    operator bool() const { return m_handled; }
};

class IChildable {
public:
    enum : unsigned {
        kDeletePending = 0x01,    // the parent deletes the node at its next update
        kRemovePending = 0x02,    // the parent unlinks the node at its next update
        kPaused = 0x04,           // no Update for the node and everything below it
        kVisible = 0x08,          // drawn while it and all its ancestors have it
        kMouseEnabled = 0x10,     // input reaches the node
        kOnTop = 0x20,            // keeps the front positions of the parent's list
    };

    IChildable();
    IChildable(const IChildable& other);    // same flags and name, new id, no parent
    IChildable& operator=(const IChildable&) = delete;
    // Unlinks the node from its parent when it is deleted while still listed.
    virtual ~IChildable();

    virtual void Draw() {}
    virtual void Update(float dt) { (void)dt; }

    // Each event has the node's own reaction (On...) and the entry the parent
    // calls (Handle...), which reacts only while the event is not handled.
    virtual void OnMouseDown(int button, vec2 pos) { (void)button, (void)pos; }
    virtual void HandleMouseDown(int button, vec2 pos, SEventHandled* handled);
    virtual void OnMouseUp(int button, vec2 pos) { (void)button, (void)pos; }
    virtual void HandleMouseUp(int button, vec2 pos, SEventHandled* handled);
    virtual void OnMouseMove(int buttons, vec2 pos) { (void)buttons, (void)pos; }
    virtual void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled);
    virtual void OnKeyDown(int key) { (void)key; }
    virtual void HandleKeyDown(int key, SEventHandled* handled);
    virtual void OnKeyUp(int key) { (void)key; }
    virtual void HandleKeyUp(int key, SEventHandled* handled);
    virtual void OnChar(int ch) { (void)ch; }
    virtual void HandleChar(int ch, SEventHandled* handled);

    // With a parent: marks the node delete-pending. Without: deletes it now.
    void Destroy();
    // With a parent: marks the node remove-pending (unlinked, not deleted,
    // at the parent's next update). Without: nothing.
    void Detach();

    void SetName(const std::string& name);
    std::string GetName() const { return m_name; }

    IChildable* SetVisible(bool on);
    IChildable* SetMouseEnable(bool on);
    // Pausing turns input off; resuming turns it on, whatever it was before.
    IChildable* SetPause(bool paused);
    // Shown, running and taking input, or none of these.
    void SetActive(bool on);

    CLayer* GetParent() const { return m_parent; }
    // Stores the parent and clears remove-pending.
    void SetParent(CLayer* parent);

    unsigned GetFlags() const { return m_flags; }
    bool IsDeletePending() const { return (m_flags & kDeletePending) != 0; }
    bool IsRemovePending() const { return (m_flags & kRemovePending) != 0; }
    // Neither delete- nor remove-pending.
    bool IsLive() const { return (m_flags & (kDeletePending | kRemovePending)) == 0; }
    // The node or an ancestor is paused.
    bool IsPaused() const;
    // The node and every ancestor are visible.
    bool IsVisible() const;
    // The node and every ancestor take input.
    bool IsMouseEnabled() const;
    bool IsOnTop() const { return (m_flags & kOnTop) != 0; }
    // Turning it on first brings the node to the front (behind the nodes
    // that are on top already).
    void SetOnTop(bool on);

    // Position among the parent's live children, 0 at the front; 0 without
    // a parent.
    int GetIndex() const;
    void BringToFront();
    // To the very end of the parent's list: drawn first, offered input last.
    void SendToBack();
    void SetIndex(int index);

    // The parent's walks call these for a leaf: its Handle operation, only
    // while the node's own input bit is set (ancestors are not looked at).
    void SendMouseDown(int button, vec2 pos, SEventHandled* handled);
    void SendMouseUp(int button, vec2 pos, SEventHandled* handled);
    void SendMouseMove(int buttons, vec2 pos, SEventHandled* handled);
    void SendKeyDown(int key, SEventHandled* handled);
    void SendKeyUp(int key, SEventHandled* handled);
    void SendChar(int ch, SEventHandled* handled);

    void UpdateUnlessPaused(float dt);
    void DrawIfVisible();

    // The node as a layer, or null: the walks' quick type test.
    CLayer* AsLayer() const { return m_asLayer; }

    int GetId() const { return m_id; }
    // Whether a node with this id exists; false for ever once it is deleted.
    static bool IsAlive(int id);

private:
    friend class CLayer;
    void SetFlag(unsigned flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

    unsigned m_flags = kVisible | kMouseEnabled;
    CLayer* m_parent = nullptr;
    std::string m_name;
    int m_id = 0;
    CLayer* m_asLayer = nullptr;    // set by the layer part of the same object
};
