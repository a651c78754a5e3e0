/*
 * Default vertex-buffer wrapping for hosts that supply only the basic buffer interface: creation
 * puts the host's buffer inside an adaptor, writes go through lock, copy and unlock, and drawing
 * unwraps the buffer again for DrawQuads.
 */
#include "particles/graphics.h"

#include <cstring>

namespace particles {
namespace gfx {

int IDevice::CreateVertexBuffer2(IVertexBuffer2** out, int vertexSize, int vertexCount, int usage, int flags) {
    *out = nullptr;
    IVertexBuffer* inner = nullptr;
    const int result = CreateVertexBuffer(&inner, vertexSize, vertexCount, usage, flags);
    if (result != 0) return result;
    *out = new CVertexBuffer2Adaptor(inner);
    return 0;
}

int IDevice::DrawBuffer2(IVertexBuffer2* buffer, int firstQuad, int quadCount, int flags) {
    auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(buffer);
    if (!adaptor) return -1;
    return DrawQuads(adaptor->m_buffer, firstQuad, quadCount, flags);
}

// The room left is found by subtraction because offset + size could overflow an int: of 49152
// bytes, offset 49056 leaves 96, exactly one quad.
int CVertexBuffer2Adaptor::Write(const void* data, int offset, int size, int flags) {
    (void)flags;
    // The inner block is a fixed size; a write past it is refused, not done.
    if (offset < 0 || size < 0 || size > kVertexBufferBytes - offset) return -1;
    const int result = m_buffer->Lock();
    if (result != 0) return result;
    if (size > 0) std::memcpy(static_cast<uint8_t*>(m_buffer->GetBuffer()) + offset, data, size_t(size));
    m_buffer->Unlock();
    return result;
}

}  // namespace gfx
}  // namespace particles
