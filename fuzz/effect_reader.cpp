// Fuzzes the effect file reader: any bytes are read or refused with a
// message, and whatever is accepted loads, simulates and draws without fault.

#include <cstdint>
#include <cstring>
#include <string>

#include "particles/effect_reader.h"
#include "particles/library.h"
#include "tests/support/particles_null_device.h"

namespace {

using namespace particles::gfx;

// Traps on a picture or a draw out of the interface's bounds.
struct CheckingDevice : ptest::NullDevice {
    int CreateTexture(ITexture** out, const CBitmap* bitmap, int flags) override {
        // Four bytes a pixel: a picture 10 wide needs a pitch of at least 40.
        if (bitmap->m_width <= 0 || bitmap->m_height <= 0 || bitmap->m_pitch < bitmap->m_width * 4) __builtin_trap();
        return NullDevice::CreateTexture(out, bitmap, flags);
    }
    // A draw must hold at least one quad and end within the buffer; first + count may equal the
    // limit.
    int DrawQuads(IVertexBuffer*, int first, int count, int) override {
        if (first < 0 || count <= 0 || first + count > kMaxQuadsPerBuffer) __builtin_trap();
        return 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    particles::SEffectDesc desc;
    std::string error;
    // Parsed alone first, so that a refusal can be told from a later failure. A refusal must carry
    // a message.
    if (!particles::ReadEffect(text, size, desc, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }

    CheckingDevice device;
    particles::CParticleLibrary library;
    if (!library.Initialize(&device, nullptr)) __builtin_trap();
    // The same bytes were accepted above, so failing to load or initialize now is a fault.
    particles::CEffectFile* file = library.LoadEffectFromMemory("fuzz", text, size);
    if (!file || !file->Initialize()) __builtin_trap();
    if (file->GetEmitterCount() > 0) {
        particles::CEmitter* e = file->CreateEmitter(file->GetEmitterDesc(0)->name.c_str());
        if (!e) __builtin_trap();
        float t = 0.0f;
        // Four steps of 0.02, with x at 0, 10, 20 and 30; the last passes false as the final
        // argument of Move.
        for (int i = 0; i < 4; ++i, t += 0.02f) {
            e->Prepare(t, 0.02f);
            e->Move(t, 0.02f, float(i) * 10.0f, 0.0f, 0.0f, i < 3);
            e->Render();
        }
        e->HasParticles();
        e->IsEmitting();
        // The file is released while the emitter still exists, so destroying the emitter must work
        // after that.
        file->Release();
        e->Destroy();
    } else {
        file->Release();
    }
    library.Shutdown();
    return 0;
}
