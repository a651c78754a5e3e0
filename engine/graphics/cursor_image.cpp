/*
 * Turns image, cursor and icon files into the window's cursors and icons. General images go
 * through sysLoadImagePixels, while cursor and icon files go through ReadFile and the parser in
 * cursor_file.h. Cursor pictures pass through sysComposeCursor before a cursor is made from them;
 * icons keep their own size. Two pieces of state outlast a call: the remembered path in
 * g_sysCursorFile and the icons held in g_fileIcons.
 */
#include "engine/graphics/cursor_image.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/debug_output.h"
#include "engine/core/mem.h"
#include "engine/core/str.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/cursor_file.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/image.h"
#include "platform/window/window.h"

namespace {

// Icons of sysSetIconFromFile: the window reads them while they are set.
std::unique_ptr<sysIcon> g_fileIcons[2];

// error must not be null here, unlike in the parser. The file's bytes can be freed right after
// parsing because the result holds its own copies of the pixels.
bool ReadFile(const char* path, eCursorPick pick, sCursorFile* out, std::string* error) {
    char* data = nullptr;
    const int size = grLoadFile(path, &data);
    if (size <= 0) {
        *error = "missing or empty file";
        return false;
    }
    const bool ok = sysReadCursorFile(reinterpret_cast<const uint8_t*>(data), size_t(size), pick, out, error);
    memFree(data);
    return ok;
}

// The path as remembered: cut to the buffer on a character boundary.
void Remember(const std::string& path) {
    // One byte is kept for the terminator, and the length may shrink further so that a multi-byte
    // character is not split.
    const int length = strCutUtf8(path.c_str(), static_cast<int>(std::min<size_t>(path.size(), kSysCursorFileMax - 1)));
    std::memcpy(g_sysCursorFile, path.data(), size_t(length));
    g_sysCursorFile[length] = '\0';
}

}  // namespace

// The outputs are written only on success; a failed load leaves them as they were.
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
    // sysCreateCursorFromPixels is given no size, so a picture of any other size must go through
    // sysComposeCursor first.
    const std::vector<uint32_t> cursor = sysComposeCursor(pixels.data(), w, h, w);
    return sysCreateCursorFromPixels(cursor.data(), hotX, hotY);
}

std::unique_ptr<sysIcon> sysLoadIconFromImage(const char* path) {
    auto icon = std::make_unique<sysIcon>();
    // Fills the icon in place; on failure the unique_ptr discards it.
    if (!sysLoadImagePixels(path, &icon->argb, &icon->width, &icon->height)) return nullptr;
    return icon;
}

void sysSetCursorFromFile(const char* path) {
    if (!path) return;
    // The path may be g_sysCursorFile itself, which sysSetCursor clears.
    const std::string file(path);
    // Stored before loading because ReadFile below opens the remembered, possibly shortened, name.
    Remember(file);
    // Registered before the load, so it stays in place even when this file fails.
    sysSetCursorFileLoader(sysSetCursorFromFile);
    sCursorFile loaded;
    std::string error;
    if (!ReadFile(g_sysCursorFile, eCursorPick::kCursor, &loaded, &error)) {
        logWarning("Cannot load cursor file %s: %s", g_sysCursorFile, error.c_str());
        sysSetCursor(nullptr);
        // The name goes back in after sysSetCursor has cleared it, so a failed file is still
        // remembered.
        Remember(file);
        return;
    }
    std::vector<sysCursor*> cursors;
    for (const sCursorFrame& frame : loaded.frames) {
        const std::vector<uint32_t> picture = sysComposeCursor(frame.argb.data(), frame.width, frame.height, frame.width);
        sysCursor* cursor = sysCreateCursorFromPixels(picture.data(), frame.hotX, frame.hotY);
        if (!cursor) {
            logWarning("Cannot make the cursor of %s (frame %d of %d, hot spot %d, %d)", file.c_str(),
                       int(cursors.size()), int(loaded.frames.size()), frame.hotX, frame.hotY);
            // An animation is set whole or not at all, so the cursors made for earlier frames are
            // destroyed here.
            for (sysCursor* made : cursors) g_sysWindow->DestroyCursor(made);
            sysSetCursor(nullptr);
            Remember(file);
            return;
        }
        // Kept in frame order, since each step names its picture by index.
        cursors.push_back(cursor);
    }
    // The cursor handles and steps are handed over here; this function no longer destroys them.
    sysSetAnimatedCursor(std::move(cursors), std::move(loaded.steps));
    Remember(file);
}

bool sysSetIconFromFile(const char* path, int which) {
    if (!path || !*path) return false;
    sCursorFile loaded;
    std::string error;
    if (!ReadFile(path, eCursorPick::kIcon, &loaded, &error)) {
        logWarning("Cannot load icon file %s: %s", path, error.c_str());
        return false;
    }
    auto icon = std::make_unique<sysIcon>();
    // Only the first frame is used, so an animated file gives a still icon; a successful read has
    // at least one frame.
    icon->width = loaded.frames[0].width;
    icon->height = loaded.frames[0].height;
    icon->argb = std::move(loaded.frames[0].argb);
    // The new icon is set before the old one is freed by the assignment below; the other order
    // would leave the window with a dangling pointer in between.
    sysSetIcon(icon.get(), which);
    // Slot 1 is used for which == 1 and slot 0 for any other value.
    g_fileIcons[which == 1 ? 1 : 0] = std::move(icon);
    return true;
}
