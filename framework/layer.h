#pragma once
// The container node of the scene graph. A layer owns its children, kept
// in order: the FRONT of the list (index 0) is the topmost child, drawn
// last and offered input first. Children are never deleted during a walk:
// Destroy and Detach mark them, and the layer deletes or unlinks them at
// its next (unpaused) update.
//
// Each frame: UpdateTree (children front to back, then the deferred
// removals, the layer's own Update, its actions), then DrawTree (children
// back to front, then the layer's own Draw above them). Input dispatch
// offers an event to every live child front to back, then to the layer
// itself; a modal layer marks every event that reaches it handled.

#include "framework/action.h"
#include "framework/childable.h"
#include "framework/colorable.h"
#include "framework/delegate.h"
#include "framework/transformable.h"

#include <list>
#include <string>

class CLayer : public IChildable,
               public ITransformable,
               public IColorable,
               public IDelegateCalled,
               public IActionable {
public:
    CLayer() { m_asLayer = this; }
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;
    // Deletes every child still listed, pending or not, front to back.
    ~CLayer() override;

    // Makes child a child of this layer at index (taking it from its old
    // parent at once). 0 puts it at the front, behind the on-top children;
    // -1 leaves it at the end. Null is ignored.
    virtual void AddChild(IChildable* child, int index = 0);
    // RemoveChild (child, true) for the child at that position, counting
    // every child that is not delete-pending.
    virtual void RemoveChildAt(int index);
    // destroy: deferred disposal. Otherwise: unlinked now, parentless.
    virtual void RemoveChild(IChildable* child, bool destroy);
    // Deferred disposal of every child.
    virtual void RemoveAllChildren();

    void UpdateTree(float dt);
    void DrawTree();

    void DispatchMouseDown(int button, vec2 pos, SEventHandled* handled);
    void DispatchMouseUp(int button, vec2 pos, SEventHandled* handled);
    void DispatchMouseMove(int buttons, vec2 pos, SEventHandled* handled);
    void DispatchKeyDown(int key, SEventHandled* handled);
    void DispatchKeyUp(int key, SEventHandled* handled);
    void DispatchChar(int ch, SEventHandled* handled);

    // Lookups count live children only.
    int GetChildCount() const;
    // A negative index counts from the end; null when out of range.
    IChildable* GetChild(int index) const;
    // GetChildCount () for a node that is no live child of this layer.
    int GetChildIndex(const IChildable* child) const;
    bool HasChild(const IChildable* child) const { return GetChildIndex(child) != GetChildCount(); }
    // Moves child so that it stands before the child now at index (so an
    // index refers to the positions before the move); a child that is not on
    // top never goes in front of one that is.
    void SetChildIndex(IChildable* child, int index);
    // Moves child to the very end of the list.
    void MoveChildToBack(IChildable* child);
    // Stable sort of the whole list.
    void SortChildren(bool (*less)(IChildable*, IChildable*));
    // The first child with that name, front first; null when there is none
    // or that child is delete-pending. Direct children only.
    IChildable* FindChild(const std::string& name) const;

    void SetModal(bool modal) { m_modal = modal; }
    bool IsModal() const { return m_modal; }

    // Hands the new world matrix to every transformable child.
    void OnTransformChanged() override;
    // Hands the effective colour to every colourable child.
    void OnColorChanged() override;

protected:
    // Front first. While a walk of the list runs, a child unlinked at once
    // leaves a null entry here until the walk ends.
    std::list<IChildable*> m_children;
    bool m_modal = false;

private:
    friend class IChildable;

    template <class Dispatch, class Send>
    void DispatchEvent(SEventHandled* handled, Dispatch dispatch, Send send);

    // Called by a child that is deleted while still listed.
    void ForgetChild(IChildable* child);
    // Takes child out of the list: erased, or, while a walk of the list runs,
    // left as a null entry that the walks skip and the end of the walk erases.
    void Unlink(std::list<IChildable*>::iterator it);
    void BeginWalk() { ++m_walking; }
    void EndWalk();
    std::list<IChildable*>::iterator Find(const IChildable* child);

    int m_walking = 0;
    bool m_hasHoles = false;
};
