// 200 PNG pictures of 256 x 256 (RGBA), loaded three ways in the same run:
// decoded by libpng alone into memory; loaded as engine sprites (a texture
// of their own each, as a power-of-two picture gets); and loaded into
// shared atlas pages with their one-texel border (the path of every
// picture whose size the device refuses). Each way reads the files itself
// (they are in the page cache after the first pass) and the engine's ways
// end with the pixels on the OpenGL device. Best of several passes.

#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/graphics/image.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_load.h"
#include "engine/graphics/texture_cache.h"
#include "platform/window/window.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kCount = 200, kSide = 256, kPasses = 5;

void WritePng(const std::string& path, uint32_t seed) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::exit(1);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(kSide) * 4);
    for (int y = 0; y < kSide; ++y) {
        // Smooth shapes with a little noise, as painted sprites are.
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int dx = x - 128, dy = y - 128, noise = int(seed >> 28);
            png_byte* p = &row[size_t(x) * 4];
            p[0] = png_byte((x + noise) & 0xFF);
            p[1] = png_byte((y * 2 + noise) & 0xFF);
            p[2] = png_byte((x ^ y) & 0xFF);
            p[3] = png_byte(dx * dx + dy * dy < 120 * 120 ? 255 : 0);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Reads and decodes one file with libpng into rgba; the sum of a few bytes
// so that nothing is optimised away.
unsigned DecodeWithLibpng(const std::string& path, std::vector<png_byte>& rgba) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return 0;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    png_read_update_info(png, info);
    const size_t pitch = png_get_rowbytes(png, info);
    rgba.resize(pitch * h);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + y * pitch;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return rgba[0] + rgba[rgba.size() / 2] + unsigned(w);
}

// One sprite's picture into atlas pages, as sprite loading places a
// picture that has no texture of its own.
CBaseSprite* LoadIntoAtlas(const std::string& file) {
    cFileImage* image = nullptr;
    cFileImage* alpha = nullptr;
    if (grLoadImagePair(file.c_str(), "", &image, &alpha) != 0) return nullptr;
    auto* s = new CBaseSprite;
    g_grSpriteTable.Add(s);
    s->SetNames(nullptr, file.c_str(), nullptr);
    s->m_width = s->m_fullWidth = int16_t(image->GetWidth());
    s->m_height = s->m_fullHeight = int16_t(image->GetHeight());
    s->m_frames.resize(1);
    grPackIntoAtlas(s, 0, 0, grGetTextureFormat(32, true, false), 0, 0, s->m_width, s->m_height, 1, 1, true);
    for (int i = 0; i < s->m_frames[0].count; ++i) grCopyPartPixels(s->m_frames[0].parts[i], image, alpha);
    s->m_loaded = true;
    delete image;
    delete alpha;
    return s;
}

double BestOf(const std::function<void()>& pass, const std::function<void()>& after) {
    double best = 1e30;
    for (int i = 0; i < kPasses; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        after();
    }
    return best;
}

int Pages() {
    int n = 0;
    for (int i = 0; i < g_grTextureTable.count; ++i)
        if (g_grTextureTable[i] && g_grTextureTable[i]->m_slots.HasMap()) ++n;
    return n;
}

}  // namespace

int main() {
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const TempFolder folder("sprite_bench");
    if (folder.Path().empty()) return 1;
    const std::string base = folder.Path() + "/";
    std::filesystem::create_directories(base + "data");
    std::vector<std::string> files;
    for (int i = 0; i < kCount; ++i) {
        files.push_back("data/s" + std::to_string(i) + ".png");
        WritePng(base + files.back(), uint32_t(i) * 7919u + 1u);
    }
    sysSetStartFolder(base.c_str());

    plat::WindowDesc desc;
    desc.hidden = true;
    std::string error;
    std::unique_ptr<plat::Window> window = plat::Window::Create(desc, &error);
    if (!window || grInit(1024, 768, 32, 0, 0, window.get()) != 0 || !g_grDevice) {
        std::fprintf(stderr, "no device: %s\n", error.c_str());
        return 1;
    }

    unsigned sink = 0;
    std::vector<png_byte> rgba;
    const double libpng = BestOf(
        [&] {
            for (const std::string& f : files) sink += DecodeWithLibpng(base + f, rgba);
        },
        [] {});

    std::vector<CBaseSprite*> sprites;
    auto releaseAll = [&] {
        for (CBaseSprite* s : sprites) grReleaseSprite(s);
        sprites.clear();
    };
    const double ownTextures = BestOf(
        [&] {
            for (const std::string& f : files) sprites.push_back(grLoadSprite(f.c_str(), nullptr));
        },
        releaseAll);

    int pages = 0;
    const double atlas = BestOf(
        [&] {
            for (const std::string& f : files) sprites.push_back(LoadIntoAtlas(f));
            pages = Pages();
        },
        releaseAll);

    std::printf("%d PNG pictures of %dx%d, best of %d passes (checksum %u)\n", kCount, kSide, kSide, kPasses, sink);
    std::printf("  libpng decode alone:              %8.2f ms\n", libpng);
    std::printf("  sprites, a texture each:          %8.2f ms   ratio %.2f\n", ownTextures, ownTextures / libpng);
    std::printf("  sprites in atlas pages (%3d):     %8.2f ms   ratio %.2f\n", pages, atlas, atlas / libpng);

    grDone(false);
    window.reset();
    return 0;
}
