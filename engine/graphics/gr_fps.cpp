// The frame-rate display, seven-segment text, value graphs and the sprite
// dump.

#include "engine/graphics/gr_fps.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/debug_output.h"
#include "engine/core/timer.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"

// Measures the frame rate and draws debugging overlays from nothing but filled rectangles and
// lines. grDrawFps updates g_grFps and formats the rate; the text then goes cell by cell through
// grDrawSegmentChar, which lights the segments chosen by grSegmentMask. The value graphs keep
// their own ring and scale, and share only the view size and the drawing calls.
grFpsState g_grFps;

void grUpdateFps() {
    grFpsState& s = g_grFps;
    const float t = sysGetTime();
    // The first call has no earlier time to measure from and only records one. Each later call
    // adds one interval.
    if (s.lastTime > 0) {
        ++s.frames;
        s.accumulated += t - s.lastTime;
    }
    s.lastTime = t;
    // A clock too coarse to have moved gives no rate rather than infinity.
    if (s.frames > 100 && s.accumulated > 0) {
        // Times are in milliseconds, hence the factor: 101 intervals over 1683 ms give about 60.0
        // frames a second.
        s.rate = float(s.frames) / s.accumulated * 1000.0f;
        ++s.samples;
        s.frames = 0;
        s.sum += s.rate;
        // The mean of the measured rates, each counting equally however long it took: 60 and then
        // 30 average to 45.
        s.average = s.sum / float(s.samples);
        s.accumulated = 0;
    }
}

void grDrawFps() {
    // Every call counts as a frame, so calling this twice per present would double the rate.
    grUpdateFps();
    if (g_grFps.rate <= 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", double(g_grFps.rate));
    grDrawSegmentText(text, 10, 10, 10, 20, 2, 0xFFFF00FFu);
}

// Characters other than digits, space, comma and point light all eight segments, the minus sign
// included.
uint8_t grSegmentMask(char c) {
    static const uint8_t kDigits[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c == ' ') return 0x00;
    if (c == ',' || c == '.') return 0x80;
    return 0xFF;
}

void grDrawSegmentChar(char c, int x, int y, int w, int h, int m, uint32_t colour) {
    const int half = h / 2, b = y + h;
    grFillRect(float(x - m), float(y - m), float(x + w + m), float(y + h + m), 0xB4000000u);
    struct Line {
        int x1, y1, x2, y2;
    };
    // Two lines a segment, the second one pixel inside the first.
    const Line segments[8][2] = {
        {{x + 1, y, x + w - 1, y}, {x + 2, y + 1, x + w - 2, y + 1}},
        {{x, y + 1, x, y + half - 1}, {x + 1, y + 2, x + 1, y + half - 2}},
        {{x + w, y + 1, x + w, y + half - 1}, {x + w - 1, y + 2, x + w - 1, y + half - 2}},
        {{x + 1, y + half, x + w - 1, y + half}, {x + 2, y + half + 1, x + w - 2, y + half + 1}},
        {{x, y + half + 1, x, b - 1}, {x + 1, y + half + 2, x + 1, b - 2}},
        {{x + w, y + half + 1, x + w, b - 1}, {x + w - 1, y + half + 2, x + w - 1, b - 2}},
        {{x + 1, b, x + w - 1, b}, {x + 2, b - 1, x + w - 2, b - 1}},
        {{x + w - 2, b, x + w, b}, {x + w - 2, b - 1, x + w, b - 1}},
    };
    const uint8_t mask = grSegmentMask(c);
    for (int i = 0; i < 8; ++i)
        if (mask & (1 << i))
            for (const Line& l : segments[i]) grDrawLine(l.x1, l.y1, l.x2, l.y2, colour);
}

void grDrawSegmentText(const char* text, int x, int y, int w, int h, int m, uint32_t colour) {
    if (!text) return;
    // The step is w + m: cells 10 wide with m 2, starting at x 10, stand at 10, 22 and 34.
    for (; *text; ++text, x += w + m) grDrawSegmentChar(*text, x, y, w, h, m, colour);
}

void grDrawDebugInt(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    grDrawSegmentText(text, 150, 10, 10, 20, 2, 0xFFFF00FFu);
}

void grDrawDebugFloat(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", double(value));
    grDrawSegmentText(text, 150, 10, 10, 20, 2, 0xFFFF00FFu);
}

// --- value graphs ---

grValueGraph::grValueGraph(int n) : values(size_t(std::max(n, 1)), 0.0f), count(std::max(n, 1)) {}

// pos is the slot to write next, which holds the oldest value once the ring has filled. largest
// only grows, so the scale stays after a peak has been overwritten.
void grValueGraph::Push(float value) {
    values[size_t(pos)] = value;
    pos = (pos + 1) % count;
    largest = std::max(largest, value);
}

void grValueGraph::Draw(int r, int g, int b) const {
    // Also keeps the scale below from dividing by zero before a positive value has arrived.
    if (largest <= 0) return;
    // Cutting at 255 before masking stops large values from wrapping: 300 gives 255, not 44.
    const uint32_t rgb = uint32_t(std::min(r, 255) & 0xFF) << 16 | uint32_t(std::min(g, 255) & 0xFF) << 8 |
                         uint32_t(std::min(b, 255) & 0xFF);
    // The largest value reaches the full view height: with 500 in a 600-pixel view, one unit is
    // 1.2 pixels. Slots are drawn in storage order, and the bar at pos is the more opaque one.
    const float scale = float(g_grViewHeight) / largest;
    const float step = float(g_grViewWidth) / float(count);
    auto xAt = [&](int i) { return float(offsetX) + float(i) * step; };
    for (int i = 0; i < count; ++i)
        grFillRect(xAt(i), 0, xAt(i + 1), values[size_t(i)] * scale, (i == pos ? 100u : 50u) << 24 | rgb);
    const uint32_t line = 180u << 24 | rgb;
    for (int i = 0; i + 1 < count; ++i) {
        const int x1 = int(xAt(i)), x2 = int(xAt(i + 1));
        const int y1 = int(values[size_t(i)] * scale), y2 = int(values[size_t(i) + 1] * scale);
        grDrawLine(x1, y1, x2, y2, line);
        // The same line one pixel lower, to make it two pixels thick.
        grDrawLine(x1, y1 + 1, x2, y2 + 1, line);
    }
    const struct {
        float value;
        int lines;
    } marks[3] = {{100, 1}, {500, 2}, {1000, 3}};
    for (const auto& mark : marks)
        for (int k = 0; k < mark.lines; ++k) {
            // The number of lines tells the marks apart. A mark above largest falls below the
            // view: at scale 1.2, 1000 lands at y 1200.
            const int y = int(mark.value * scale) + k;
            grDrawLine(offsetX, y, offsetX + g_grViewWidth, y, line);
        }
}

// Equalises the two peaks only at this moment; a later Push can part them, so call it again before
// drawing.
void grShareGraphScale(grValueGraph& a, grValueGraph& b) { a.largest = b.largest = std::max(a.largest, b.largest); }

// --- sprite dump ---

void grDumpSpriteData(CBaseSprite* sprite) {
    logInfo("grDumpSpriteData - BEGIN");
    if (sprite) {
        for (size_t f = 0; f < sprite->m_frames.size(); ++f) {
            logInfo("Frame %d", int(f));
            const sSpriteFrame& frame = sprite->m_frames[f];
            for (int i = 0; i < frame.count; ++i) {
                const CBaseTexture* t = frame.parts[i].texture;
                logInfo("Slot %d", i);
                // A part without a texture is logged as 0x0, so slot numbers still match the part
                // indices.
                logInfo("Texture %dx%d", t ? int(t->m_width) : 0, t ? int(t->m_height) : 0);
            }
        }
    }
    logInfo("grDumpSpriteData - END");
}
