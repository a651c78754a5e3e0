/*
 * Follows the library from creation to shutdown: effect files are loaded and shared by name, their
 * textures made through the device, and emitters created from them. A recording device counts live
 * textures and buffers, which shows what is freed and when. File contents come from memory or from
 * the game's data folder. Tests that do not use Make release their own files and emitters, or add
 * them to the fixture's lists.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"

using namespace particles;

namespace {

const std::string kData = std::string(GAME_SOURCE_DIR) + "/data/";  // the start folder

// Files served from memory, to see what the library asks for.
class MemoryFiles : public IFileSource {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    bool ReadFile(const char* name, std::vector<uint8_t>& bytes) override {
        // Noted before the lookup, so requests that fail are listed too, in the order they were
        // made.
        asked.push_back(name);
        auto it = files.find(name);
        if (it == files.end()) return false;
        bytes.assign(it->second.begin(), it->second.end());
        return true;
    }
};

std::string ReadWhole(const std::string& path) {
    std::string out;
    // Binary mode keeps PNG bytes unchanged. A file that cannot be opened gives an empty string,
    // which a caller has to check for itself.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

}  // namespace

TEST(ParticleLibrary, EntryPointsCheckTheVersion) {
    struct Case {
        uint32_t version;
        bool made;
    } cases[] = {{kParticleLibraryVersion, true}, {0x10000, true}, {0x2010F, false}, {0, false}};
    for (const Case& c : cases) {
        CParticleLibrary* lib = CreateParticleLibrary(c.version, 2);
        EXPECT_EQ(lib != nullptr, c.made) << std::hex << c.version;
        // For a refused version this passes null, which DestroyParticleLibrary has to accept.
        DestroyParticleLibrary(lib);
    }
}

TEST(ParticleLibrary, InitialiseNeedsADeviceWithVertexBuffers) {
    ptest::RecordingDevice device;
    CParticleLibrary lib;
    EXPECT_FALSE(lib.Initialize(nullptr, nullptr));
    device.failVertexBuffer = true;
    EXPECT_FALSE(lib.Initialize(&device, nullptr));
    EXPECT_EQ(lib.GetLastError(), "the device made no vertex buffer");
    device.failVertexBuffer = false;
    EXPECT_TRUE(lib.Initialize(&device, nullptr));
    // The same object is tried again after two failures. Exactly one live buffer shows that the
    // failed attempts left none behind.
    EXPECT_EQ(device.liveBuffers, 1);
    lib.Shutdown();
    EXPECT_EQ(device.liveBuffers, 0);
    lib.Shutdown();  // twice is harmless
}

class Library : public ptest::ParticleFixture {};

TEST_F(Library, UnreadableEffectsAreRefusedWithTheirFault) {
    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {"", "no effect file name"},
        {"no/such/effect.pyro", "no/such/effect.pyro: cannot be read"},
        {GAME_SOURCE_DIR "/data/data/effects/particle.png", "particle.png: line "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(library->LoadEffect(c.file), nullptr) << c.file;
        EXPECT_NE(library->GetLastError().find(c.error), std::string::npos) << library->GetLastError();
    }
    EXPECT_EQ(library->LoadEffect(nullptr), nullptr);
}

TEST_F(Library, FilesAreSharedByNameUntilReleased) {
    const std::string text = ptest::OneLayer("", "<burst count='1'/>");
    CEffectFile* a = library->LoadEffectFromMemory("x", text.data(), text.size());
    // The name is already loaded, so the broken text is never parsed and the same file comes back
    // with one more reference.
    CEffectFile* b = library->LoadEffectFromMemory("x", "broken", 6);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    ASSERT_TRUE(a->Initialize());
    ASSERT_TRUE(b->Initialize());
    // Both pointers are one file, so the second Initialize finds the texture already made.
    EXPECT_EQ(device.texturesMade.size(), 1u);
    a->Release();
    // Each load needs its own Release. The texture goes with the last one.
    b->Release();
    EXPECT_EQ(device.liveTextures, 0);
    // Gone: the name is read afresh.
    EXPECT_EQ(library->LoadEffectFromMemory("x", "broken", 6), nullptr);
}

TEST_F(Library, EmittersAreFoundByNameAndOutliveTheirFile) {
    const std::string text = "<effect><emitter name='one'><layer/></emitter>"
                             "<emitter name='two'><layer/><layer/></emitter></effect>";
    // The file is named like its second emitter. The error checked below starts with the file
    // name, then gives the emitter name that was asked for.
    CEffectFile* file = library->LoadEffectFromMemory("two", text.data(), text.size());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Initialize());
    EXPECT_EQ(file->GetEmitterCount(), 2);
    ASSERT_NE(file->GetEmitterDesc(1), nullptr);
    EXPECT_EQ(file->GetEmitterDesc(1)->name, "two");
    EXPECT_EQ(file->GetEmitterDesc(2), nullptr);
    EXPECT_EQ(file->GetEmitterDesc(-1), nullptr);
    EXPECT_EQ(file->CreateEmitter("three"), nullptr);
    EXPECT_EQ(library->GetLastError(), "two: no emitter named 'three'");
    EXPECT_EQ(file->CreateEmitter(nullptr), nullptr);

    CEmitter* e = file->CreateEmitter(file->GetEmitterDesc(1)->name.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetLayerCount(), 2);
    // The file is let go of first; the emitter still runs and draws.
    file->Release();
    e->Prepare(0.0f, 0.02f);
    e->Move(0.0f, 0.02f, 0, 0, 0, true);
    e->Destroy();
    EXPECT_EQ(device.liveTextures, 0);
}

TEST_F(Library, TexturesComeFromImagesThroughTheDevice) {
    const std::string text = "<effect><emitter name='e'>"
                             "<layer texture='data/effects/spark.png'/><layer texture='data/effects/spark.png'/>"
                             "<layer texture='data/effects/smoke.png'/><layer/></emitter></effect>";
    MemoryFiles source;
    source.files["data/effects/spark.png"] = ReadWhole(kData + "data/effects/spark.png");
    source.files["data/effects/smoke.png"] = ReadWhole(kData + "data/effects/smoke.png");
    source.files["effect.pyro"] = text;
    // SetUp has already initialised the library without a file source. Calling it again with the
    // same device puts this source in place.
    ASSERT_TRUE(library->Initialize(&device, &source));

    CEffectFile* file = library->LoadEffect("effect.pyro");
    ASSERT_NE(file, nullptr) << library->GetLastError();
    files.push_back(file);
    ASSERT_TRUE(file->Initialize()) << library->GetLastError();
    // One texture an image: two images and the built-in dot.
    ASSERT_EQ(device.texturesMade.size(), 3u);
    std::map<int, int> sides;
    // Keyed by width, so the spark and the dot, both 32 wide, fall on one entry. A width that no
    // texture has would read as 0 and fail the check.
    for (const ptest::TestTexture* t : device.texturesMade) sides[t->width] = t->height;
    EXPECT_EQ(sides[64], 64);  // smoke
    EXPECT_EQ(sides[32], 32);  // spark and the dot
    // Initialising again makes nothing new.
    ASSERT_TRUE(file->Initialize());
    EXPECT_EQ(device.texturesMade.size(), 3u);
    EXPECT_EQ(source.asked.front(), "effect.pyro");
}

TEST_F(Library, TexturesFailingToLoadFailTheFile) {
    MemoryFiles source;
    source.files["bad.png"] = "not a png";
    ASSERT_TRUE(library->Initialize(&device, &source));
    struct Case {
        const char* image;
        const char* error;
    } cases[] = {
        {"missing.png", "image 'missing.png' cannot be read"},
        {"bad.png", "image 'bad.png': not a PNG image"},
    };
    for (const Case& c : cases) {
        // The first layer names no texture, so the dot is made before the second layer fails. This
        // tests that a half-finished Initialize gives back what it had made.
        const std::string text =
            std::string("<effect><emitter name='e'><layer/><layer texture='") + c.image + "'/></emitter></effect>";
        CEffectFile* file = library->LoadEffectFromMemory(c.image, text.data(), text.size());
        // Loading succeeds because the text itself is valid. Images are not fetched until
        // Initialize.
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(file->Initialize());
        EXPECT_NE(library->GetLastError().find(c.error), std::string::npos) << library->GetLastError();
        // CreateEmitter cannot get round the failure: without its textures the file gives no
        // emitter.
        EXPECT_EQ(file->CreateEmitter("e"), nullptr);
        EXPECT_EQ(device.liveTextures, 0) << "the dot made before is let go";
        file->Release();
    }

    // With no image involved, the device's refusal is the only thing left that can fail.
    device.failTexture = true;
    const std::string text = ptest::OneLayer("", "");
    CEffectFile* file = library->LoadEffectFromMemory("dot", text.data(), text.size());
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->Initialize());
    EXPECT_NE(library->GetLastError().find("the device made no texture"), std::string::npos);
    file->Release();
}

TEST_F(Library, AHostMayMakeTexturesFromTheFileItself) {
    device.makeFromFile = true;
    const std::string text = ptest::OneLayer("texture='data/effects/spark.png'", "");
    // Make does not call Initialize, so the texture counted below was made on the way through
    // CreateEmitter. The library has no file source here; the device gets the name and makes the
    // texture from it.
    CEmitter* e = Make(text);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(device.texturesMade.size(), 1u);
    EXPECT_EQ(device.texturesMade[0]->file, "data/effects/spark.png");
}

TEST_F(Library, ShutdownWithEffectsStillHeld) {
    CEmitter* e = Make(ptest::OneLayer("", "<emission rate='50'/>"));
    ASSERT_NE(e, nullptr);
    // Shutdown frees the device objects although the emitter and its file are still held. TearDown
    // later destroys those two and the library, so their release must also work after a shutdown.
    library->Shutdown();
    EXPECT_EQ(device.liveTextures, 0);
    EXPECT_EQ(device.liveBuffers, 0);
    // Still safe to run, draw and let go of.
    e->Move(0.0f, 0.02f, 0, 0, 0, true);
    e->Render();
    // With its textures gone the emitter must draw nothing, and the file can no longer be
    // initialised.
    EXPECT_TRUE(device.draws.empty());
    EXPECT_FALSE(files.front()->Initialize());
}

TEST_F(Library, DemoEffectsLoadRunAndDraw) {
    const char* names[] = {"sparkle", "smoke", "rain", "snow"};
    for (const char* name : names) {
        const std::string path = kData + "data/effects/" + name + ".pyro";
        const std::string text = ReadWhole(path);
        ASSERT_FALSE(text.empty()) << path;
        // Their pictures are named from the data root.
        MemoryFiles source;
        // The effect is asked for by its full path, but the images by the relative names written
        // inside it. The source therefore needs both kinds of key.
        for (const char* image : {"particle", "spark", "smoke"}) {
            const std::string key = std::string("data/effects/") + image + ".png";
            source.files[key] = ReadWhole(kData + key);
        }
        source.files[path] = text;
        // Each pass has its own source, so the library must be pointed at the new one before it
        // loads anything.
        ASSERT_TRUE(library->Initialize(&device, &source));
        CEffectFile* file = library->LoadEffect(path.c_str());
        ASSERT_NE(file, nullptr) << library->GetLastError();
        ASSERT_TRUE(file->Initialize()) << library->GetLastError();
        ASSERT_GE(file->GetEmitterCount(), 1);
        EXPECT_EQ(file->GetEmitterDesc(0)->name, name);
        CEmitter* e = file->CreateEmitter(file->GetEmitterDesc(0)->name.c_str());
        ASSERT_NE(e, nullptr);
        float clock = 0.0f;
        // A hundred steps are 2 s. The demo effects are meant to go on, so all of them must still
        // be emitting by then.
        Run(*e, 100, clock);
        EXPECT_TRUE(e->HasParticles()) << name;
        EXPECT_TRUE(e->IsEmitting()) << name;
        // Drops the draws recorded for the previous effect, so that the quads counted belong to
        // this one.
        device.draws.clear();
        e->Render();
        EXPECT_GT(device.QuadCount(), 0) << name;
        file->Release();
        e->Destroy();
    }
}
