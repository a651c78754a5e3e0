#pragma once
// The frame-rate display and debug overlays: the rate measured over 101
// presents, drawn by the present while g_sysShowFps (sys_window.h) is set,
// in seven-segment digits made of lines so that it needs no font; value
// graphs and a sprite dump for debugging. Main thread only.

#include <cstdint>
#include <vector>

class CBaseSprite;

struct grFpsState {
    float lastTime = 0;  // ms
    int frames = 0;
    float accumulated = 0;  // ms
    float rate = 0;
    int samples = 0;
    float sum = 0;
    float average = 0;
};
extern grFpsState g_grFps;

// Counts one present on the engine clock; every 101 presents the rate is
// renewed.
void grUpdateFps();
// grUpdateFps, then the rate at the top left once there is one.
void grDrawFps();

// The segments lit for a character: bit 1 top, 2 upper left, 4 upper
// right, 8 middle, 16 lower left, 32 lower right, 64 bottom, 128 dot.
uint8_t grSegmentMask(char c);
// Each character in a cell of w x h at (x, y) on a dark background that
// reaches m beyond it; cells m apart.
void grDrawSegmentText(const char* text, int x, int y, int w, int h, int m, uint32_t colour);
void grDrawSegmentChar(char c, int x, int y, int w, int h, int m, uint32_t colour);
// A number at (150, 10) in the frame-rate style.
void grDrawDebugInt(int value);
void grDrawDebugFloat(float value);

// A ring of values drawn as bars over the view's width.
struct grValueGraph {
    explicit grValueGraph(int count);
    void Push(float value);
    // Bars from the top edge, lines joining the values and reference lines
    // at 100, 500 and 1000, in the colour r, g, b (each cut at 255).
    void Draw(int r, int g, int b) const;

    std::vector<float> values;
    int count;
    int pos = 0;
    float largest = 0;
    int offsetX = 0;
};
// Both graphs drawn to the larger of their scales.
void grShareGraphScale(grValueGraph& a, grValueGraph& b);

// Frames, parts and their texture sizes of the sprite, on the info trace.
void grDumpSpriteData(CBaseSprite* sprite);
