#pragma once
// The device resources that are let go before a device reset and made
// again after it: the off-screen render targets. Each registered resource
// holds one count from the manager.

#include "engine/graphics/texture.h"

class gResman {
public:
    gResman() = default;
    gResman(const gResman&) = delete;
    gResman& operator=(const gResman&) = delete;
    // At exit: what is still registered is reported and unloaded, not
    // deleted.
    ~gResman();

    void Add(gManagedResource* r);
    // Count minus one; at 0 the resource is destroyed and forgotten.
    // Unregistered resources are ignored.
    void Release(gManagedResource* r);
    void UnloadAllResources(bool report);
    void LoadAllResources();
    void DeleteAllResources(bool deleteObjects);
    int Count() const { return m_count; }
    bool Has(const gManagedResource* r) const;

private:
    struct Node {
        gManagedResource* resource;
        Node* next;
    };
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

extern gResman g_grResman;
