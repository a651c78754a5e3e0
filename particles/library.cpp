/*
 * Loads effect files, shares one reference-counted instance per name, and turns their layers'
 * images into device textures for emitters. Control runs from the library's Initialize, which
 * takes the device, through LoadEffect to CreateEmitter, which makes the textures if they are
 * still missing. The library's map holds no reference of its own: a file leaves it at the last
 * Release. Shutdown detaches files still held by freeing their textures and clearing their library
 * pointer.
 */
#include "particles/library.h"

#include <cstdio>
#include <memory>

#include "particles/effect_reader.h"
#include "particles/image.h"

namespace particles {

namespace {

constexpr int kSoftDotSide = 32;
// 16,777,216 bytes. ReadFile applies this to effect files as well as images, but only when no file
// source is set.
constexpr long kMaxImageFileBytes = 16L << 20;

bool ReadPlainFile(const char* name, std::vector<uint8_t>& bytes, long limit) {
    FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    // A failed ftell gives -1, which the size test refuses before the buffer is resized.
    ok = ok && size >= 0 && size <= limit && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        // An empty file succeeds without fread, since data() of an empty vector may be null.
        ok = size == 0 || std::fread(bytes.data(), 1, size_t(size), f) == size_t(size);
    }
    std::fclose(f);
    return ok;
}

}  // namespace

// ---- effect file ----

CEffectFile::CEffectFile(CParticleLibrary* library, std::string name, SEffectDesc desc)
    : m_library(library), m_name(std::move(name)), m_desc(std::move(desc)) {}

CEffectFile::~CEffectFile() { FreeTextures(); }

// Clearing the map and the flag together makes a repeated call harmless and lets a later
// Initialize build the textures again.
void CEffectFile::FreeTextures() {
    for (auto& entry : m_textures) delete entry.second;
    m_textures.clear();
    m_initialized = false;
}

const SEmitterDesc* CEffectFile::GetEmitterDesc(int index) const {
    if (index < 0 || index >= GetEmitterCount()) return nullptr;
    return &m_desc.emitters[size_t(index)];
}

// Tries the host's own loader first, then decodes the image or draws the dot and uploads it. The
// caller owns the returned texture; null means m_lastError says why.
gfx::ITexture* CEffectFile::MakeTexture(const std::string& image) {
    gfx::IDevice& device = *m_library->m_device;
    gfx::ITexture* texture = nullptr;
    // The host may make it from the file itself (and share it with its sprites).
    if (!image.empty() && device.CreateTextureFromFile(&texture, image.c_str(), 0, 0) == 0 && texture) return texture;
    texture = nullptr;

    std::vector<uint8_t> rgba;
    int width = kSoftDotSide, height = kSoftDotSide;
    if (image.empty()) {
        MakeSoftDot(kSoftDotSide, rgba);
    } else {
        std::vector<uint8_t> bytes;
        if (!m_library->ReadFile(image.c_str(), bytes)) {
            m_library->m_lastError = m_name + ": image '" + image + "' cannot be read";
            return nullptr;
        }
        std::string why;
        if (!DecodePng(bytes.data(), bytes.size(), rgba, width, height, why)) {
            m_library->m_lastError = m_name + ": image '" + image + "': " + why;
            return nullptr;
        }
    }
    gfx::CBitmap* bitmap = nullptr;
    if (device.CreateBitmap(&bitmap, rgba.data(), width, height, width * 4) != 0 || !bitmap) {
        m_library->m_lastError = m_name + ": the device made no bitmap for '" + image + "'";
        return nullptr;
    }
    const int result = device.CreateTexture(&texture, bitmap, 0);
    // The bitmap only points into rgba and the texture keeps its own copy, so it can go before the
    // result is checked, on success and failure alike.
    delete bitmap;
    if (result != 0 || !texture) {
        m_library->m_lastError = m_name + ": the device made no texture for '" + image + "'";
        return nullptr;
    }
    texture->SetFilter(1, 1);
    return texture;
}

bool CEffectFile::Initialize() {
    if (m_initialized) return true;
    if (!m_library || !m_library->m_device) {
        if (m_library) m_library->m_lastError = m_name + ": the particle library has no device";
        return false;
    }
    for (const SEmitterDesc& emitter : m_desc.emitters) {
        for (const SLayerDesc& layer : emitter.layers) {
            // Layers naming the same image share one texture, which also keeps the map from
            // overwriting and leaking one.
            if (m_textures.count(layer.texture)) continue;
            gfx::ITexture* texture = MakeTexture(layer.texture);
            if (!texture) {
                // All or nothing: one failed image drops the textures already made, so a retry
                // starts from an empty map.
                FreeTextures();
                return false;
            }
            m_textures[layer.texture] = texture;
        }
    }
    m_initialized = true;
    return true;
}

CEmitter* CEffectFile::CreateEmitter(const char* name) {
    if (!name) return nullptr;
    for (const SEmitterDesc& emitter : m_desc.emitters) {
        if (emitter.name != name) continue;
        if (!Initialize()) return nullptr;
        std::vector<gfx::ITexture*> textures;
        // One entry per layer in layer order, repeats included, so textures line up with the
        // emitter's layers.
        for (const SLayerDesc& layer : emitter.layers) textures.push_back(m_textures[layer.texture]);
        // The emitter points into this file's description and textures, so it holds a reference;
        // the host may release the file first.
        AddRef();
        return new CEmitter(this, &emitter, std::move(textures));
    }
    if (m_library) m_library->m_lastError = m_name + ": no emitter named '" + name + "'";
    return nullptr;
}

void CEffectFile::Release() {
    if (--m_refs > 0) return;
    if (m_library) m_library->Forget(this);
    delete this;
}

// ---- library ----

CParticleLibrary::~CParticleLibrary() { Shutdown(); }

bool CParticleLibrary::Initialize(gfx::IDevice* device, IFileSource* files) {
    // Starting with Shutdown detaches effect files loaded earlier, so load effects after this
    // call, not before.
    Shutdown();
    if (!device) {
        m_lastError = "no graphics device";
        return false;
    }
    gfx::IVertexBuffer* buffer = nullptr;
    if (device->CreateVertexBuffer(&buffer, int(sizeof(gfx::SVertex)),
                                   gfx::kMaxQuadsPerBuffer * gfx::kVerticesPerQuad, 0, 0) != 0 ||
        !buffer) {
        m_lastError = "the device made no vertex buffer";
        return false;
    }
    // Members are set only once the buffer exists, so a failure leaves the library without a
    // device.
    m_device = device;
    m_files = files;
    m_buffer = buffer;
    return true;
}

void CParticleLibrary::Shutdown() {
    for (auto& entry : m_effects) {
        entry.second->FreeTextures();
        // Holders may still call Release later; the null pointer keeps the file from reaching back
        // into the library.
        entry.second->m_library = nullptr;
    }
    m_effects.clear();
    delete m_buffer;
    m_buffer = nullptr;
    m_device = nullptr;
    m_files = nullptr;
}

void CParticleLibrary::Forget(CEffectFile* file) {
    auto it = m_effects.find(file->m_name);
    if (it != m_effects.end() && it->second == file) m_effects.erase(it);
}

bool CParticleLibrary::ReadFile(const char* name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (m_files) return m_files->ReadFile(name, bytes);
    return ReadPlainFile(name, bytes, kMaxImageFileBytes);
}

// A name already loaded wins: the file in the map gains a reference and the given text is not
// read, even if it differs.
CEffectFile* CParticleLibrary::LoadEffectFromMemory(const char* name, const char* text, size_t size) {
    const std::string key = name ? name : "";
    auto it = m_effects.find(key);
    if (it != m_effects.end()) {
        it->second->AddRef();
        return it->second;
    }
    SEffectDesc desc;
    std::string why;
    if (!ReadEffect(text, size, desc, why)) {
        m_lastError = key + ": " + why;
        return nullptr;
    }
    auto* file = new CEffectFile(this, key, std::move(desc));
    m_effects[key] = file;
    return file;
}

CEffectFile* CParticleLibrary::LoadEffect(const char* fileName) {
    if (!fileName || !*fileName) {
        m_lastError = "no effect file name";
        return nullptr;
    }
    // Looking here first avoids reading the file again when it is already loaded.
    auto it = m_effects.find(fileName);
    if (it != m_effects.end()) {
        it->second->AddRef();
        return it->second;
    }
    std::vector<uint8_t> bytes;
    // The reader refuses what is too large with its own message.
    const bool ok = ReadFile(fileName, bytes);
    if (!ok) {
        m_lastError = std::string(fileName) + ": cannot be read";
        return nullptr;
    }
    return LoadEffectFromMemory(fileName, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// ---- entry points ----

CParticleLibrary* CreateParticleLibrary(uint32_t version, uint32_t flags) {
    (void)flags;
    // Only the upper 16 bits count: 0x1010F gives 1, so 0x10000 to 0x1FFFF are accepted and
    // 0x20000 is refused.
    if ((version >> 16) != (kParticleLibraryVersion >> 16)) return nullptr;
    return new CParticleLibrary();
}

// Deletion runs Shutdown through the destructor; a null library is harmless.
void DestroyParticleLibrary(CParticleLibrary* library) { delete library; }

}  // namespace particles
