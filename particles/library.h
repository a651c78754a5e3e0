// The particle library: made once by the host with CreateParticleLibrary,
// initialised with the host's graphics device, it loads effect files by name
// and hands out emitter instances of them.
//
//   CParticleLibrary* lib = CreateParticleLibrary(kParticleLibraryVersion, 2);
//   lib->Initialize(device, nullptr);
//   CEffectFile* file = lib->LoadEffect("data/effects/sparkle.pyro");  // null: lib->GetLastError()
//   file->Initialize();                                                // false: lib->GetLastError()
//   CEmitter* emitter = file->CreateEmitter(file->GetEmitterDesc(0)->name.c_str());
//   ... emitter->Prepare(t, dt); emitter->Move(t, dt, x, y, 0, true); emitter->Render(); ...
//   file->Release(); emitter->Destroy();
//   lib->Shutdown(); DestroyParticleLibrary(lib);
//
// Nothing throws; failures are null or false results with GetLastError().
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "particles/effect_desc.h"
#include "particles/emitter.h"
#include "particles/graphics.h"

namespace particles {

// The interface version a host asks for; any 1.x is accepted.
constexpr uint32_t kParticleLibraryVersion = 0x1010F;

// Where effect files and their images come from. Without one the library
// reads plain files.
class IFileSource {
public:
    virtual ~IFileSource() = default;
    // The whole file; false when it cannot be read.
    virtual bool ReadFile(const char* name, std::vector<uint8_t>& bytes) = 0;
};

class CParticleLibrary;

class CEffectFile {
public:
    CEffectFile(const CEffectFile&) = delete;
    CEffectFile& operator=(const CEffectFile&) = delete;

    // Makes the file's textures through the device; again does nothing.
    // False (with the library's last error) when an image cannot be had.
    bool Initialize();
    int GetEmitterCount() const { return int(m_desc.emitters.size()); }
    // Null when index is out of range.
    const SEmitterDesc* GetEmitterDesc(int index) const;
    // A new instance of the emitter of that name (initialising the file when
    // needed); null when there is none or the file cannot be initialised.
    CEmitter* CreateEmitter(const char* name);
    // Lets go of the caller's hold; the file goes when its emitters have too.
    void Release();

    const std::string& GetName() const { return m_name; }
    const SEffectDesc& GetDesc() const { return m_desc; }

private:
    friend class CParticleLibrary;
    friend class CEmitter;

    CEffectFile(CParticleLibrary* library, std::string name, SEffectDesc desc);
    ~CEffectFile();
    void AddRef() { ++m_refs; }
    void FreeTextures();
    gfx::ITexture* MakeTexture(const std::string& image);

    CParticleLibrary* m_library;  // null once the library has shut down
    std::string m_name;
    SEffectDesc m_desc;
    int m_refs = 1;
    bool m_initialized = false;
    std::map<std::string, gfx::ITexture*> m_textures;  // by image name; "" = the built-in dot
};

class CParticleLibrary {
public:
    CParticleLibrary() = default;
    ~CParticleLibrary();
    CParticleLibrary(const CParticleLibrary&) = delete;
    CParticleLibrary& operator=(const CParticleLibrary&) = delete;

    // Loads (or shares the already loaded) effect file of that name; null
    // when it cannot be read or is malformed.
    CEffectFile* LoadEffect(const char* fileName);
    // The same from text in memory; name is the file's key and its name in errors.
    CEffectFile* LoadEffectFromMemory(const char* name, const char* text, size_t size);
    // Takes the host's device (kept, not owned) and optional file source.
    // False when the device gives no vertex buffer.
    bool Initialize(gfx::IDevice* device, IFileSource* files);
    // Frees every device object; effect files still held stay valid but
    // draw nothing. The library may be initialised again.
    void Shutdown();

    const std::string& GetLastError() const { return m_lastError; }
    gfx::IDevice* GetDevice() const { return m_device; }

private:
    friend class CEffectFile;
    friend class CEmitter;

    bool ReadFile(const char* name, std::vector<uint8_t>& bytes);
    void Forget(CEffectFile* file);

    gfx::IDevice* m_device = nullptr;
    IFileSource* m_files = nullptr;
    gfx::IVertexBuffer* m_buffer = nullptr;
    std::map<std::string, CEffectFile*> m_effects;  // loaded files by name
    std::string m_lastError;
};

// The host's entry points: a library for an interface version (null when
// the version is not 1.x; flags are kept for later use), and its removal.
CParticleLibrary* CreateParticleLibrary(uint32_t version, uint32_t flags);
void DestroyParticleLibrary(CParticleLibrary* library);

}  // namespace particles
