/*
 * Keeps reference-counted resources in a linked list, in the order they were added, and walks it
 * to unload or load them all. Add takes a count; Release gives one back and unlinks the resource
 * at zero.
 */
#include "engine/graphics/resman.h"
#include "engine/core/globals.h"

#include "engine/core/debug_output.h"

gResman g_grResman;

namespace {
const bool g_resmanRow =
    sysRegisterGlobal(kGlobalResourceManager, "resource manager", [] { g_grResman.DeleteAllResources(false); });
}  // namespace

gResman::~gResman() { DeleteAllResources(false); }

void gResman::Add(gManagedResource* r) {
    r->AddRef();
    Node* node = new Node{r, nullptr};
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
}

void gResman::Release(gManagedResource* r) {
    Node* prev = nullptr;
    Node* node = m_head;
    while (node && node->resource != r) {
        prev = node;
        node = node->next;
    }
    if (!node) return;
    if (--r->m_refCount > 0) return;
    r->Destroy();
    (prev ? prev->next : m_head) = node->next;
    // When the last node goes, the tail steps back to the one before it, or to null for an empty
    // list, which Add tests to set the head.
    if (m_tail == node) m_tail = prev;
    delete node;
    --m_count;
}

bool gResman::Has(const gManagedResource* r) const {
    for (Node* node = m_head; node; node = node->next)
        if (node->resource == r) return true;
    return false;
}

void gResman::UnloadAllResources(bool report) {
    for (Node* node = m_head; node; node = node->next) {
        if (report) logDebug("gResman::UnloadAllResources resource left: %s", node->resource->ToString().c_str());
        node->resource->UnloadIfLoaded();
    }
}

void gResman::LoadAllResources() {
    for (Node* node = m_head; node; node = node->next) node->resource->LoadIfNeeded();
}

// Unloads everything before the first node is freed. Without deleteObjects the resources outlive
// the list with their counts unchanged, and a later Release ignores them as unregistered.
void gResman::DeleteAllResources(bool deleteObjects) {
    for (Node* node = m_head; node; node = node->next) {
        logDebug("gResman::DeleteAllResources resource left: %s", node->resource->ToString().c_str());
        node->resource->UnloadIfLoaded();
    }
    while (m_head) {
        Node* next = m_head->next;
        if (deleteObjects) delete m_head->resource;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}
