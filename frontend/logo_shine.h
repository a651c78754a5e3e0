#pragma once
// CLogoShine: the band of light that sweeps from left to right over the
// game logo, lit only where the logo is opaque. One instance serves the
// main menu (endless sweeps) and the loading screen (a counted run after a
// level load). The owners call Update and Draw from their own slots.
//
// The effect is drawn into an off-screen target of the logo's size: the
// mask picture puts the logo's outline into the target's alpha, the shine
// picture is added through that alpha, and the target is added to the
// screen at the logo's position.

#include <string>

#include "framework/math.h"

class CBaseSprite;
class CRenderTarget;
class CRenderTargetSprite;

// The logo picture and its mask (same size, alpha = the logo's outline);
// the start-up swaps in the language's own pair before the first screen.
extern std::string g_logoPath;
extern std::string g_logoMaskPath;

class CLogoShine {
public:
    // The one instance, made on the first call from g_logoPath and
    // g_logoMaskPath and kept for the run. The renderer must be open.
    static CLogoShine* Get();

    // Measures the logo, loads the mask and the shine and makes the target.
    // A missing logo gives no target, and the shine draws nothing.
    CLogoShine(const std::string& logoFile, const std::string& maskFile,
               const std::string& shineFile = "data/Menu/logo/shine.png");
    ~CLogoShine();
    CLogoShine(const CLogoShine&) = delete;
    CLogoShine& operator=(const CLogoShine&) = delete;

    // count sweeps from the start of the first (negative: endless).
    void Start(int count);
    // Stopped at once; the next Draw draws nothing.
    void Stop();
    CLogoShine* SetCount(int count);
    // The screen position of the logo's top-left corner.
    void SetPos(vec2 pos) { m_pos = pos; }

    // Moves the band by 0.75 x dt shine widths; a sweep lasts 6 of them,
    // the band crossing the logo first and then resting out of sight.
    void Update(float dt);
    void Draw();

    float GetPhase() const { return m_phase; }
    int GetCount() const { return m_count; }
    vec2 GetPos() const { return m_pos; }
    vec2 GetSize() const { return m_size; }

private:
    CBaseSprite* m_mask = nullptr;
    CBaseSprite* m_shine = nullptr;
    float m_phase = -1;  // in shine widths; -1 stopped
    int m_count = 0;     // sweeps left; negative endless
    CRenderTarget* m_target = nullptr;
    CRenderTargetSprite* m_targetSprite = nullptr;
    vec2 m_pos;
    vec2 m_size;
};
