#pragma once
// The holder of the scene's root layer, through which the main loop drives
// the tree: update first, then draw, with input events between frames.

#include "framework/math.h"

class CLayer;

class CSceneRoot {
public:
    // Null until the first SetRoot; the holder is never freed.
    static CSceneRoot* Get();
    // Stores the root, creating the holder on the first call.
    static void SetRoot(CLayer* root);
    CLayer* GetRoot() const { return m_root; }

    // The forwarders do nothing while the root is null. Every event starts
    // with a fresh unhandled flag.
    void Update(float dt);
    // Also brings the drawing transform back to the identity for the next
    // frame, should a node have forgotten to pop its matrix.
    void Draw();
    void DispatchMouseDown(int button, vec2 pos);
    void DispatchMouseUp(int button, vec2 pos);
    void DispatchMouseMove(int buttons, vec2 pos);
    void DispatchKeyDown(int key);
    void DispatchKeyUp(int key);
    void DispatchChar(int ch);

private:
    CSceneRoot() = default;
    CLayer* m_root = nullptr;
};
