// The selection tint as the player sees it: the second pass adds the
// select colour times the picture's own colour, on the OpenGL device.

#include <gtest/gtest.h>

#include "engine/graphics/renderer.h"
#include "gameobjects/object_pictures.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/gameobjects/layer_fixture.h"

namespace {

TEST_F(PixelTest, TheTintBrightensOrReddensThePictureOnScreen) {
    layers_test::WritePicture(dir.Path("grey.tga"), 16, 16, 0xFF808080u);
    OpenGl(64, 64);
    CSelectableDrawObject picture("grey.tga");
    picture.SetPos(vec2(8, 8));
    const struct {
        sColor4c tint;
        uint32_t pixel;
    } cases[] = {
        {{0, 0, 0, 2}, 0xFF808080u},
        {{76, 76, 76, 2}, 0xFFA6A6A6u},    // 128 + 128 x 76 / 255
        {{178, 0, 0, 2}, 0xFFD98080u},     // 128 + 128 x 178 / 255 in red only
    };
    for (const auto& c : cases) {
        picture.SetSelectColor(c.tint);
        grBeginScene();
        const sColor4c black(0, 0, 0, 255);
        grClear(nullptr, &black);
        picture.Render();
        EXPECT_TRUE(Near(At(16, 16), c.pixel)) << int(c.tint.r);
        EXPECT_TRUE(Near(At(2, 2), 0xFF000000u)) << "nothing outside the picture";
        grPresent(nullptr, nullptr);
    }
}

}  // namespace
