#include "engine/graphics/cursor_image.h"

#include "engine/core/debug_output.h"
#include "engine/graphics/image.h"

bool sysLoadImagePixels(const char* path, std::vector<uint32_t>* argb, int* width, int* height) {
    if (!path || !*path) return false;
    std::unique_ptr<cFileImage> image(imgCreateForFile(path));
    if (!image) {
        logDebug("Failed to create cursor image object (%s)", path);
        return false;
    }
    if (image->LoadFromFile(path) != 0) {
        logDebug("Failed to load cursor image file %s", path);
        return false;
    }
    const int w = image->GetWidth(), h = image->GetHeight();
    if (w <= 0 || h <= 0) return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    if (image->GetFrameAlpha8888(pixels.data(), 0, 4, w * 4) != 0) {
        logDebug("Cannot load cursor data GetFrameAlpha8888(): %s", path);
        return false;
    }
    *argb = std::move(pixels);
    *width = w;
    *height = h;
    return true;
}

sysCursor* sysCreateCursorFromImage(const char* path, int hotX, int hotY) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!sysLoadImagePixels(path, &pixels, &w, &h)) return nullptr;
    const std::vector<uint32_t> cursor = sysComposeCursor(pixels.data(), w, h, w);
    return sysCreateCursorFromPixels(cursor.data(), hotX, hotY);
}

std::unique_ptr<sysIcon> sysLoadIconFromImage(const char* path) {
    auto icon = std::make_unique<sysIcon>();
    if (!sysLoadImagePixels(path, &icon->argb, &icon->width, &icon->height)) return nullptr;
    return icon;
}
