/*
 * Forwards frame steps and input events to one root layer held behind a file-wide pointer. SetRoot
 * has to run before Get returns a usable holder; later calls swap the root in the same holder.
 * Each input event carries its own handled flag, passed by address down the tree.
 */
#include "framework/scene_root.h"

#include "framework/layer.h"

namespace {

CSceneRoot* g_sceneRoot = nullptr;

}  // namespace

CSceneRoot* CSceneRoot::Get() { return g_sceneRoot; }

void CSceneRoot::SetRoot(CLayer* root) {
    if (!g_sceneRoot) g_sceneRoot = new CSceneRoot();
    // The previous root is only forgotten here, not deleted.
    g_sceneRoot->m_root = root;
}

void CSceneRoot::Update(float dt) {
    if (m_root) m_root->UpdateTree(dt);
}

void CSceneRoot::Draw() {
    if (m_root) m_root->DrawTree();
    // Outside the null check, so the matrices are reset even in a frame without a root.
    ITransformable::EndFrameMatrices();
}

void CSceneRoot::DispatchMouseDown(int button, vec2 pos) {
    SEventHandled handled(false);
    if (m_root) m_root->DispatchMouseDown(button, pos, &handled);
}

void CSceneRoot::DispatchMouseUp(int button, vec2 pos) {
    SEventHandled handled(false);
    if (m_root) m_root->DispatchMouseUp(button, pos, &handled);
}

void CSceneRoot::DispatchMouseMove(int buttons, vec2 pos) {
    SEventHandled handled(false);
    if (m_root) m_root->DispatchMouseMove(buttons, pos, &handled);
}

void CSceneRoot::DispatchKeyDown(int key) {
    SEventHandled handled(false);
    if (m_root) m_root->DispatchKeyDown(key, &handled);
}

void CSceneRoot::DispatchKeyUp(int key) {
    SEventHandled handled(false);
    if (m_root) m_root->DispatchKeyUp(key, &handled);
}

void CSceneRoot::DispatchChar(int ch) {
    SEventHandled handled(false);
    if (m_root) m_root->DispatchChar(ch, &handled);
}
