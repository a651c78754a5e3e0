#pragma once
// The renderer opened at a game screen size on the recording device (or on
// the OpenGL device for pixel tests), with pictures written into the
// test's folder as TGA files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/draw_object.h"
#include "framework/layer.h"
#include "gameobjects/state_pictures.h"
#include "tests/engine/renderer_fixture.h"

namespace layers_test {

// A w x h TGA picture of colour(x, y), 0xAARRGGBB.
template <class Colour>
void WritePicture(const std::string& path, int w, int h, Colour colour) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) std::filesystem::create_directories(path.substr(0, slash));
    std::vector<uint8_t> bgra;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            bgra.insert(bgra.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
        }
    cTGAImage image;
    ASSERT_EQ(image.Save(path.c_str(), bgra.data(), 32, w, -h), 0);
}
inline void WritePicture(const std::string& path, int w, int h, uint32_t c) {
    WritePicture(path, w, h, [c](int, int) { return c; });
}

// A water object: a layer with state pictures at offsets.
class PicturedObject : public CLayer, public IStatePictures {
public:
    ~PicturedObject() override {
        for (CDrawObject* p : m_pictures) delete p;
    }
    void AddPicture(const std::string& file, vec2 offset) {
        auto* p = new CDrawObject(file);
        p->SetPos(offset);
        m_pictures.push_back(p);
    }
    int GetStateCount() override { return int(m_pictures.size()); }
    CDrawObject* GetStateImage(unsigned index) override {
        return index < m_pictures.size() ? m_pictures[index] : nullptr;
    }
    int clicks = 0;
    void OnMouseDown(int, vec2) override { ++clicks; }

private:
    std::vector<CDrawObject*> m_pictures;
};

}  // namespace layers_test
