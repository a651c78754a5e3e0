#pragma once
// The engine's allocation pair and its byte buffers. Every buffer handed
// between engine modules is taken with memAlloc and given back with memFree.

#include <vector>

void* memAlloc(unsigned size);
void* memAlloc2(unsigned size);
void memFree(void* p);

// Owns one block of bytes taken with memAlloc.
class CMemBuffer {
public:
    CMemBuffer() = default;
    CMemBuffer(int size, const void* source);
    CMemBuffer(const CMemBuffer& other);
    CMemBuffer& operator=(const CMemBuffer& other);
    virtual ~CMemBuffer();

    // Frees the old block, then takes a new one holding a copy of source.
    void SetData(int size, const void* source);
    void Reset();

    int m_size = 0;
    void* m_data = nullptr;
};

// Collects blocks in order and joins them into one buffer.
class CCompositeMemBuffer {
public:
    CCompositeMemBuffer() = default;
    CCompositeMemBuffer(const CCompositeMemBuffer&) = delete;
    CCompositeMemBuffer& operator=(const CCompositeMemBuffer&) = delete;
    virtual ~CCompositeMemBuffer();

    void Append(int size, const void* source);
    int GetSize() const;
    CMemBuffer Join() const;
    void Clear();

private:
    std::vector<CMemBuffer> m_parts;
};
