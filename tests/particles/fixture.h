// A library on a recording device, with effects made from XML text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "particles/library.h"
#include "recording_device.h"

namespace ptest {

// One emitter named "e" with one layer whose inner XML is given.
inline std::string OneLayer(const std::string& layerAttributes, const std::string& inner, int seed = 7) {
    return "<effect><emitter name='e' seed='" + std::to_string(seed) + "'><layer " + layerAttributes + ">" + inner +
           "</layer></emitter></effect>";
}

class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        library = particles::CreateParticleLibrary(particles::kParticleLibraryVersion, 2);
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(library->Initialize(&device, nullptr));
    }
    void TearDown() override {
        for (particles::CEmitter* e : emitters) e->Destroy();
        for (particles::CEffectFile* f : files) f->Release();
        particles::DestroyParticleLibrary(library);
        EXPECT_EQ(device.liveTextures, 0);
        EXPECT_EQ(device.liveBuffers, 0);
    }

    // Emitter "e" of the effect text; the fixture frees both.
    particles::CEmitter* Make(const std::string& text, const char* name = "effect") {
        particles::CEffectFile* file = library->LoadEffectFromMemory(name, text.data(), text.size());
        EXPECT_NE(file, nullptr) << library->GetLastError();
        if (!file) return nullptr;
        files.push_back(file);
        particles::CEmitter* e = file->CreateEmitter("e");
        EXPECT_NE(e, nullptr) << library->GetLastError();
        if (e) emitters.push_back(e);
        return e;
    }

    // Steps of dt from time 0 as the scene node runs them: the clock grows in float.
    static void Run(particles::CEmitter& e, int steps, float& clock, float dt = 0.02f, float x = 0.0f, float y = 0.0f,
                    bool emit = true) {
        for (int i = 0; i < steps; ++i) {
            e.Prepare(clock, dt);
            e.Move(clock, dt, x, y, 0.0f, emit);
            clock += dt;
        }
    }

    RecordingDevice device;
    particles::CParticleLibrary* library = nullptr;
    std::vector<particles::CEffectFile*> files;
    std::vector<particles::CEmitter*> emitters;
};

}  // namespace ptest
