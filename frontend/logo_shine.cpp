/*
 * Draws a band of light over the logo by composing it off screen and adding the result to the
 * picture. The phase and the count hold the animation's state: Start, Stop and SetCount set them,
 * Update advances them and Draw reads the phase. Draw has to put back the render target and clip
 * rectangle it found, since other drawing follows.
 */
#include "frontend/logo_shine.h"

#include "engine/graphics/draw.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"

// Both paths are read when Get first makes the instance; a later change does not reach it.
std::string g_logoPath = "data/menu/logo/logo.png";
std::string g_logoMaskPath = "data/menu/logo/logo_mask.png";

namespace {

constexpr float kSpeed = 0.75f;  // shine widths a second
// 6 widths at 0.75 widths a second make a sweep of 8 seconds.
constexpr float kPeriod = 6.0f;  // shine widths a sweep, pause included

// Direct3D blend factors.
enum { kZero = 1, kOne = 2, kDestAlpha = 7 };

const sColor4c kWhite(255, 255, 255, 255);

// The standard state of a picture, with other blend factors.
sRenderState State(int source, int destination, int writeMask = 0xF) {
    // writeMask selects the channels written, as in Direct3D: 0xF is all four, 8 is alpha alone.
    sRenderState s(4, 4, 1, 0x65);
    s.SetBlend(source, destination);
    s.writeMask = uint8_t(writeMask);
    return s;
}

}  // namespace

CLogoShine* CLogoShine::Get() {
    static CLogoShine* instance = new CLogoShine(g_logoPath, g_logoMaskPath);
    return instance;
}

CLogoShine::CLogoShine(const std::string& logoFile, const std::string& maskFile, const std::string& shineFile) {
    // Loaded only to be measured, because the target takes the logo's size.
    if (CBaseSprite* logo = grLoadSprite(logoFile.c_str(), nullptr)) {
        m_size = vec2(logo->GetWidth(), logo->GetHeight());
        grReleaseSprite(logo);
    }
    m_mask = grLoadSprite(maskFile.c_str(), nullptr);
    m_shine = grLoadSprite(shineFile.c_str(), nullptr);
    const int width = int(m_size.x), height = int(m_size.y);
    if (width > 0 && height > 0) {
        m_target = grCreateRenderTarget(width, height);
        m_targetSprite = grCreateRenderTargetSprite(m_target);
    }
}

CLogoShine::~CLogoShine() {
    // The sprite goes before the target it was made from.
    grReleaseSprite(m_targetSprite);
    grDeleteRenderTarget(m_target);
    grReleaseSprite(m_shine);
    grReleaseSprite(m_mask);
}

void CLogoShine::Start(int count) {
    m_count = count;
    m_phase = 0;
}

void CLogoShine::Stop() {
    m_phase = -1;
    m_count = 0;
}

// Leaves the phase alone, so a stopped band stays stopped until Start.
CLogoShine* CLogoShine::SetCount(int count) {
    m_count = count;
    return this;
}

void CLogoShine::Update(float dt) {
    if (m_phase < 0 || m_count == 0) return;
    m_phase += dt * kSpeed;
    if (m_phase >= kPeriod) {
        // Only a counted run is used up: Start(2) goes through 2 and 1 to 0 and stops, while a
        // negative count stays and repeats.
        if (m_count > 0) --m_count;
        m_phase = m_count != 0 ? 0 : -1;
    }
}

void CLogoShine::Draw() {
    if (m_phase < 0 || !m_target) return;
    const int width = int(m_size.x), height = int(m_size.y);
    const int shineWidth = m_shine ? m_shine->GetWidth() : 0;

    int clip[4];
    grGetClip(&clip[0], &clip[1], &clip[2], &clip[3]);
    CRenderTarget* previous = grGetRenderTarget();
    grSetRenderTarget(m_target);
    // A target the device could not make leaves drawing on the screen,
    // which the steps below would wipe.
    if (grGetRenderTarget() != m_target) {
        grSetRenderTarget(previous);
        grSetClip(clip[0], clip[1], clip[2], clip[3]);
        return;
    }

    const sColor4c halfBlack(0, 0, 0, 128);
    grClear(m_target, &halfBlack);
    grSetClip(0, 0, width, height);
    // The target's alpha to 0, then to the mask's alpha.
    const sRenderState alphaOnly = State(kOne, kZero, 8);
    // Factors one and zero replace what is there, and only in alpha, so the colour's 255 is never
    // written.
    grFillRectEx(&alphaOnly, 0, 0, float(width), float(height), sColor4c(255, 0, 0, 0).Word(), 0);
    grPushMatrix();
    grLoadIdentity();
    grDrawSprite(&alphaOnly, 0, 0, m_mask, kWhite, 0);
    grPopMatrix();
    // The band, added where the mask let alpha through.
    const sRenderState throughMask = State(kDestAlpha, kOne);
    // The left edge lies at (phase - 1) widths: a 200 wide shine starts at -200, just out of
    // sight, and is at 100 by phase 1.5.
    grDrawSprite(&throughMask, int(float(shineWidth) * m_phase - float(shineWidth)), 0, m_shine, kWhite, 0);

    grSetRenderTarget(previous);
    grSetClip(clip[0], clip[1], clip[2], clip[3]);
    const sRenderState added = State(kOne, kOne);
    // Black adds nothing, so only the lit band changes the screen.
    grDrawSprite(&added, int(m_pos.x), int(m_pos.y), m_targetSprite, kWhite, 0);
}
