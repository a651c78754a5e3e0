/*
 * Wraps malloc and free, and builds on them a buffer that owns its bytes and a list of such
 * buffers that can be joined into one block. Every release goes through memFree, which first
 * offers the pointer to the pack code.
 */
#include "engine/core/mem.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/pack.h"

void* memAlloc(unsigned size) { return std::malloc(size); }

void* memAlloc2(unsigned size) { return std::malloc(size); }

// A shared pack-entry buffer is freed only by its last holder.
void memFree(void* p) {
    // A true result means the pack code has dealt with the pointer, so free must not see it.
    if (filePackReleaseBuffer(p)) return;
    std::free(p);
}

CMemBuffer::CMemBuffer(int size, const void* source) { SetData(size, source); }

CMemBuffer::CMemBuffer(const CMemBuffer& other) { SetData(other.m_size, other.m_data); }

CMemBuffer& CMemBuffer::operator=(const CMemBuffer& other) {
    // Without this check SetData would free the bytes it is about to copy.
    if (this != &other) SetData(other.m_size, other.m_data);
    return *this;
}

CMemBuffer::~CMemBuffer() { Reset(); }

void CMemBuffer::SetData(int size, const void* source) {
    // The old bytes go first, so source must not point into this buffer.
    Reset();
    if (size < 0) size = 0;
    m_data = memAlloc(static_cast<unsigned>(size));
    if (!m_data) return;
    // Set only after the allocation succeeded, so a failed one leaves null and size 0.
    m_size = size;
    if (size > 0 && source) std::memcpy(m_data, source, static_cast<size_t>(size));
}

void CMemBuffer::Reset() {
    memFree(m_data);
    m_data = nullptr;
    m_size = 0;
}

CCompositeMemBuffer::~CCompositeMemBuffer() { Clear(); }

void CCompositeMemBuffer::Append(int size, const void* source) {
    m_parts.emplace_back(size, source);
}

int CCompositeMemBuffer::GetSize() const {
    int total = 0;
    for (const CMemBuffer& part : m_parts) total += part.m_size;
    return total;
}

CMemBuffer CCompositeMemBuffer::Join() const {
    CMemBuffer joined;
    const int total = GetSize();
    if (total == 0) return joined;
    // With a null source this only allocates; the loop fills the bytes. Parts of 3 and 5 bytes
    // land at offsets 0 and 3 of 8.
    joined.SetData(total, nullptr);
    if (!joined.m_data) return joined;
    char* out = static_cast<char*>(joined.m_data);
    for (const CMemBuffer& part : m_parts) {
        if (part.m_size > 0) std::memcpy(out, part.m_data, static_cast<size_t>(part.m_size));
        out += part.m_size;
    }
    return joined;
}

void CCompositeMemBuffer::Clear() { m_parts.clear(); }
