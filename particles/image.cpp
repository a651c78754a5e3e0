/*
 * Produces particle pictures as tightly packed RGBA bytes, either by decoding a PNG from memory
 * through libpng's simplified API or by computing a round white dot. Decoding fills the caller's
 * picture outputs only on success; a failure leaves just the reason in error.
 */
#include "particles/image.h"

#include <png.h>

#include <cmath>
#include <cstring>

namespace particles {

bool DecodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error) {
    png_image image;
    // libpng checks the version and needs the rest of the struct zeroed before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("not a PNG image (") + image.message + ")";
        return false;
    }
    // The header already gives the size, so an oversized picture is refused before its pixels are
    // allocated.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
        error = "image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                ", particle pictures are at most " + std::to_string(kMaxImageSide) + " pixels a side";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("broken PNG image (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    rgba.swap(pixels);
    return true;
}

void MakeSoftDot(int side, std::vector<uint8_t>& rgba) {
    rgba.assign(size_t(side) * size_t(side) * 4, 255);
    const float centre = float(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (float(x) + 0.5f - centre) / centre;
            const float dy = (float(y) + 0.5f - centre) / centre;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Squaring steepens the fade: halfway out d is 0.5, so a is 0.25 and alpha 64, while
            // the corners lie beyond 1 and get 0.
            const float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
            rgba[(size_t(y) * size_t(side) + size_t(x)) * 4 + 3] = uint8_t(std::lround(a * 255.0f));
        }
    }
}

}  // namespace particles
