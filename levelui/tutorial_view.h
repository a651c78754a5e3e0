#pragma once
// What a tutorial entry shows: the dimming overlay with its see-through
// holes (rendered once into a screen-sized target and then drawn as one
// sprite), and the settings file of the speech balloon.

#include "engine/graphics/render_state.h"
#include "framework/action.h"
#include "framework/layer.h"

#include <string>
#include <vector>

class CBaseSprite;
class CRenderTarget;
class CRenderTargetSprite;

constexpr const char* kTutorialSettings = "data/Menu/SpeechBalloon/Tutorial.ini";
constexpr const char* kTutorialSpot = "data/Menu/SpeechBalloon/spot.png";

struct SHole {
    SHole(const char* picture, vec2 pos, vec2 size);
    ~SHole();
    SHole(const SHole&) = delete;
    SHole& operator=(const SHole&) = delete;
    // Within a circle of about a quarter of the hole's diagonal.
    bool Contains(vec2 p) const;
    // Clears the target under the picture by the picture's alpha.
    void Draw() const;

    vec2 m_pos;
    vec2 m_size;
    CBaseSprite* m_picture = nullptr;
};

class CFadeHole : public CLayer {
public:
    CFadeHole(const std::string& file, const std::string& section);
    ~CFadeHole() override;

    // Draws nothing without holes.
    void Draw() override;
    void AddSpotHole(vec2 pos, vec2 size);
    void AddMaskHole(const char* picture, vec2 pos, vec2 size);
    bool ContainsPoint(vec2 p) const;
    int GetHoleCount() const { return int(m_holes.size()); }
    const SHole* GetHole(int i) const { return m_holes[size_t(i)]; }
    // Renders the holes again at the next draw (after holes were added or
    // the screen changed).
    void ResetCache();
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlpha() const { return m_alpha; }
    sColor4c GetFadeColor() const { return m_fadeColor; }

private:
    void MakeTarget();

    sColor4c m_fadeColor;
    std::vector<SHole*> m_holes;
    CRenderTarget* m_renderTarget = nullptr;
    CRenderTargetSprite* m_cache = nullptr;
    float m_alpha = 1.0f;
    vec2 m_targetScreen;    // the screen size the target was made for
};

CAction NewFadeHoleAlphaAction(CFadeHole* hole, float from, float to, float time, float speed, int easing);
