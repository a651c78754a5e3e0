/*
 * Simulates one emitter's particles and draws them as textured quads, layer by layer. Prepare
 * plans the births of a step as fractions of it; Move then ages the living particles and spawns
 * the planned ones, and it makes the plan itself if no matching Prepare came before. Each layer
 * has its own particles, random stream and carried remainder of the rate, which Restart resets.
 * Render only reads the particles and draws through the device and vertex buffer of the library
 * that the effect file points to.
 */
#include "particles/emitter.h"

#include <algorithm>
#include <cmath>

#include "particles/library.h"

namespace particles {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Keeps a near-whole count of the rate (50/s over steps of 0.02 s on a
// float clock) from falling one short through rounding.
constexpr double kCountSlack = 1e-3;

// Packs the channels as 0xAARRGGBB after clamping each to 0..1. Red 1, green 0.5, blue 0 and alpha
// 1 give 0xFFFF8000, as 127.5 rounds up to 128.
uint32_t ColorWord(float r, float g, float b, float a) {
    auto channel = [](float v) {
        v = std::min(1.0f, std::max(0.0f, v));
        return uint32_t(std::lround(v * 255.0f));
    };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Alpha mixes by the source's alpha, Add puts the weighted source on top of the background, and
// Multiply scales the background by the source colour, so white leaves it as it is.
void BlendFactors(EBlendMode mode, int& src, int& dst) {
    switch (mode) {
    case EBlendMode::Add:
        src = gfx::kBlendSrcAlpha, dst = gfx::kBlendOne;
        break;
    case EBlendMode::Multiply:
        src = gfx::kBlendDestColor, dst = gfx::kBlendZero;
        break;
    case EBlendMode::Alpha:
    default:
        src = gfx::kBlendSrcAlpha, dst = gfx::kBlendInvSrcAlpha;
        break;
    }
}

// Emitter time of repeat k of a burst; negative past the layer's emission window.
double BurstTime(const SBurst& burst, const SLayerDesc& layer, double k) {
    // The first burst, k = 0, is exempt from the window. With time 0, interval 0.4, delay 0 and
    // duration 1, the bursts come at 0, 0.4 and 0.8, and k = 3 gives -1.
    const double t = burst.time + k * burst.interval;
    if (k > 0 && layer.duration > 0.0f && t >= double(layer.delay) + layer.duration) return -1.0;
    return t;
}

// The first repeat of a burst at or after from; negative when none is left.
double NextBurst(const SBurst& burst, const SLayerDesc& layer, double from) {
    if (burst.interval <= 0.0f) return burst.time >= from ? burst.time : -1.0;
    // Floor finds the repeat at or before from, and the next line steps on if it is too early.
    // Time 0.5, interval 0.2 and from 0.95 give k = 2 at 0.9, then k = 3 at 1.1.
    double k = std::max(0.0, std::floor((from - burst.time) / burst.interval));
    if (BurstTime(burst, layer, k) < from) k += 1.0;
    const double t = BurstTime(burst, layer, k);
    return t >= from ? t : -1.0;
}

// Updates the velocity first and moves by the new velocity, so the order of these steps shapes the
// path.
void Advance(SParticle& p, const SLayerDesc& d, float dt) {
    p.vx += d.gravityX * dt;
    p.vy += d.gravityY * dt;
    if (d.drag > 0.0f) {
        // The exponential makes the drag factor independent of how time is cut up: two half steps
        // multiply to the same factor as one whole step.
        const float keep = std::exp(-d.drag * dt);
        p.vx *= keep;
        p.vy *= keep;
    }
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.rotation += p.spin * dt;
}

}  // namespace

// Keeps pointers into desc, which must outlive the emitter. textures needs one entry per layer, in
// the same order.
CEmitter::CEmitter(CEffectFile* file, const SEmitterDesc* desc, std::vector<gfx::ITexture*> textures)
    : m_file(file), m_desc(desc), m_seed(desc->seed) {
    m_layers.resize(desc->layers.size());
    for (size_t i = 0; i < m_layers.size(); ++i) {
        m_layers[i].desc = &desc->layers[i];
        m_layers[i].texture = textures[i];
        // Spawn stops at the same limit, so the array never has to grow while running.
        m_layers[i].particles.reserve(size_t(desc->layers[i].maxParticles));
    }
    Restart();
}

CEmitter::~CEmitter() = default;

void CEmitter::Destroy() {
    // Copied first, because the members are gone after the delete.
    CEffectFile* file = m_file;
    delete this;
    file->Release();
}

// Once the emitter has moved, the new seed waits for the next Restart, so running particles are
// not wiped out.
void CEmitter::SetSeed(uint32_t seed) {
    m_seed = seed;
    if (!m_moved) Restart();
}

// Returns to the state before the first step, but keeps the seed and the colour. The same seed
// then yields the same random streams again.
void CEmitter::Restart() {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        SLayer& layer = m_layers[i];
        layer.particles.clear();
        layer.spawns.clear();
        // Each layer its own stream, so adding a layer leaves the others alone.
        layer.random.Seed(uint64_t(m_seed) * 0x9E3779B97F4A7C15ULL + i);
        layer.carry = 0.0;
    }
    m_clock = 0.0f;
    m_moved = false;
    m_emitting = true;
    // Drops a plan made earlier; its spawns were just cleared, so Move must plan anew.
    m_prepared = false;
}

void CEmitter::SetColor(float r, float g, float b, float a) {
    const float in[4] = {r, g, b, a};
    // A NaN becomes 1, the neutral factor, since these values multiply the particle colours.
    for (int i = 0; i < 4; ++i) m_color[i] = std::min(1.0f, std::max(0.0f, std::isnan(in[i]) ? 1.0f : in[i]));
}

// Move accepts this plan only for the same time and step. Planning advances carry, so a step
// should be planned once.
void CEmitter::Prepare(float time, float step) {
    m_prepared = true;
    m_preparedTime = time;
    m_preparedStep = step;
    for (SLayer& layer : m_layers) {
        layer.spawns.clear();
        // Written as a negation so that a NaN step is skipped as well.
        if (!(step > 0.0f)) continue;
        const SLayerDesc& d = *layer.desc;
        // The end as the caller's clock will have it: the next step starts there.
        const float endTime = time + step;
        const double start = time, end = endTime;
        if (d.rate > 0.0f) {
            const double open = d.delay;
            const double close = d.duration > 0.0f ? double(d.delay) + d.duration : end;
            const double a = std::max(start, open), b = std::min(end, close);
            if (b > a) {
                // carry is the fraction of a particle left from earlier steps. At 10 per second
                // and a step of 0.25, 2.5 are owed: 2 are born and 0.5 carries over, so the next
                // step owes 3.
                const double owed = layer.carry + d.rate * (b - a);
                const double n = std::floor(owed + kCountSlack);
                // More than the layer holds: only the latest ones can live.
                const int take = int(std::min(n, double(d.maxParticles)));
                for (double i = n - take; i < n; i += 1.0) {
                    // Places each birth where the running count reaches a whole number: in that
                    // example at 0.1 and 0.2, so at fractions 0.4 and 0.8. The clamp catches
                    // births that the slack pushes just past the end.
                    const double at = a + (i + 1 - layer.carry) / d.rate;
                    layer.spawns.push_back(float(std::min(1.0, std::max(0.0, (at - start) / step))));
                }
                // Subtracts n and not take, so births skipped for lack of room are not owed later.
                // The slack can leave it slightly negative.
                layer.carry = owed - n;
            }
        }
        for (const SBurst& burst : d.bursts) {
            // Repeats walk by whole k so that none is lost or doubled between
            // steps that meet exactly.
            for (double t = NextBurst(burst, d, start); t >= 0.0 && t < end;) {
                // Beyond a full layer the rest of a long step adds nothing.
                if (int(layer.spawns.size()) >= d.maxParticles) break;
                const float f = float((t - start) / step);
                for (int i = 0; i < burst.count && int(layer.spawns.size()) < d.maxParticles; ++i)
                    layer.spawns.push_back(f);
                if (burst.interval <= 0.0f) break;
                // Recovers k from t by rounding. A repeat past the window comes back negative and
                // ends the loop.
                t = BurstTime(burst, d, std::round((t - burst.time) / burst.interval) + 1.0);
            }
        }
    }
}

// Creates one particle at its birth moment and brings it up to the end of the step. The order of
// the random draws is part of what a seed reproduces, so reordering them changes existing effects.
void CEmitter::Spawn(SLayer& layer, float fraction, float step, float x, float y) {
    const SLayerDesc& d = *layer.desc;
    // A reference, so that the draws advance the layer's own stream.
    CRandom& r = layer.random;
    SParticle p;
    // Spreads births along the emitter's path: moving from 0 to 10, a particle with fraction 0.4
    // starts at 4.
    p.x = m_lastX + (x - m_lastX) * fraction;
    p.y = m_lastY + (y - m_lastY) * fraction;
    switch (d.shape) {
    case EShape::Circle: {
        // Uniform over the disc.
        const float radius = d.shapeWidth * std::sqrt(r.Unit());
        const float angle = r.Range(0.0f, 360.0f) * kDegToRad;
        p.x += radius * std::cos(angle);
        p.y += radius * std::sin(angle);
        break;
    }
    case EShape::Rect:
        p.x += r.Range(-0.5f, 0.5f) * d.shapeWidth;
        p.y += r.Range(-0.5f, 0.5f) * d.shapeHeight;
        break;
    case EShape::Line:
        p.x += r.Range(-0.5f, 0.5f) * d.shapeWidth;
        break;
    case EShape::Point:
        break;
    }
    p.life = r.Range(d.lifeMin, d.lifeMax);
    const float speed = r.Range(d.speedMin, d.speedMax);
    const float angle = (d.direction + r.Range(-0.5f, 0.5f) * d.spread) * kDegToRad;
    p.vx = speed * std::cos(angle);
    p.vy = speed * std::sin(angle);
    p.sizeFactor = 1.0f + r.Range(-d.sizeVariance, d.sizeVariance);
    p.rotation = r.Range(d.rotationMin, d.rotationMax);
    p.spin = r.Range(d.spinMin, d.spinMax);
    // Born part-way through the step: it lives only the rest of it.
    p.age = (1.0f - fraction) * step;
    // Stands after all the draws, so a rejected particle uses up as many random numbers as an
    // accepted one.
    if (p.age >= p.life || int(layer.particles.size()) >= d.maxParticles) return;
    Advance(p, d, p.age);
    layer.particles.push_back(p);
}

void CEmitter::Move(float time, float step, float x, float y, float z, bool emit) {
    (void)z;
    if (!(step >= 0.0f)) step = 0.0f;
    // The comparison is exact, so Prepare and Move must get the very same time and step.
    if (!m_prepared || m_preparedTime != time || m_preparedStep != step) Prepare(time, step);
    m_prepared = false;
    // On the first step there is no earlier position; starting from the current one avoids a trail
    // from elsewhere.
    if (!m_moved) {
        m_lastX = x;
        m_lastY = y;
    }
    for (SLayer& layer : m_layers) {
        const SLayerDesc& d = *layer.desc;
        // Stable removal keeps the drawing order oldest first.
        auto alive = layer.particles.begin();
        for (SParticle& p : layer.particles) {
            // Living particles advance before the new ones join, as Spawn has already advanced
            // those for their share of the step.
            p.age += step;
            if (p.age >= p.life) continue;
            Advance(p, d, step);
            *alive++ = p;
        }
        layer.particles.erase(alive, layer.particles.end());
        if (emit)
            for (float f : layer.spawns) Spawn(layer, f, step, x, y);
        // Without emit the planned births are dropped, not put off to a later step.
        layer.spawns.clear();
    }
    m_lastX = x;
    m_lastY = y;
    m_moved = true;
    m_emitting = emit;
    m_clock = time + step;
}

bool CEmitter::HasParticles() const {
    for (const SLayer& layer : m_layers)
        if (!layer.particles.empty()) return true;
    return false;
}

// Tells whether births are still to come, going by the emit flag of the last Move; living
// particles do not count.
bool CEmitter::IsEmitting() const {
    if (!m_emitting) return false;
    for (const SLayer& layer : m_layers) {
        const SLayerDesc& d = *layer.desc;
        if (d.rate > 0.0f) {
            if (d.duration <= 0.0f) return true;
            // Whether the rest of the window still owes a whole particle.
            const double close = double(d.delay) + d.duration;
            const double open = std::max(double(m_clock), double(d.delay));
            // With rate 10, carry 0.3 and 0.05 seconds left, only 0.8 is owed, so no further
            // particle will come from the rate.
            if (close > open && layer.carry + d.rate * (close - open) + kCountSlack >= 1.0) return true;
        }
        for (const SBurst& burst : d.bursts)
            if (burst.count > 0 && NextBurst(burst, d, m_clock) >= 0.0) return true;
    }
    return false;
}

int CEmitter::GetParticleCount(int layer) const {
    return layer >= 0 && layer < int(m_layers.size()) ? int(m_layers[size_t(layer)].particles.size()) : 0;
}

int CEmitter::GetParticleCount() const {
    int n = 0;
    for (const SLayer& layer : m_layers) n += int(layer.particles.size());
    return n;
}

// The array changes with the next Move or Restart, so the pointer is for immediate use.
const SParticle* CEmitter::GetParticles(int layer) const {
    return layer >= 0 && layer < int(m_layers.size()) ? m_layers[size_t(layer)].particles.data() : nullptr;
}

void CEmitter::Render() {
    CParticleLibrary* library = m_file->m_library;
    if (!library || !library->m_device || !library->m_buffer) return;
    gfx::IDevice& device = *library->m_device;
    const int count = GetParticleCount();
    if (count == 0 || device.IsDeviceLost() != 0) return;
    // Announces the largest possible count; EndDraw gets the number really drawn, which is lower
    // when particles are invisible or a batch fails.
    if (device.BeginDraw(count, 0) != 0) return;
    int drawn = 0;
    for (const SLayer& layer : m_layers)
        if (!layer.particles.empty()) drawn += RenderLayer(device, *library->m_buffer, layer);
    device.EndDraw(drawn);
}

int CEmitter::RenderLayer(gfx::IDevice& device, gfx::IVertexBuffer& buffer, const SLayer& layer) {
    const SLayerDesc& d = *layer.desc;
    int src = 0, dst = 0;
    BlendFactors(d.blend, src, dst);
    device.SetTexture(0, layer.texture);
    device.SetBlend(src, dst);

    static const float kCornerX[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
    static const float kCornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    static const float kCornerU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    static const float kCornerV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    int drawn = 0;
    const size_t total = layer.particles.size();
    // Splits the layer into batches that fit the shared buffer, which is refilled for each one.
    for (size_t first = 0; first < total; first += gfx::kMaxQuadsPerBuffer) {
        const int n = int(std::min(total - first, size_t(gfx::kMaxQuadsPerBuffer)));
        if (buffer.Lock() != 0) return drawn;
        auto* v = static_cast<gfx::SVertex*>(buffer.GetBuffer());
        int quads = 0;
        for (int i = 0; i < n; ++i) {
            const SParticle& p = layer.particles[first + size_t(i)];
            // Spawn and Move keep only particles with age below life, so life is above zero and t
            // stays below 1.
            const float t = p.age / p.life;
            const float h = d.size.Eval(t) * p.sizeFactor;
            const float w = h * d.aspect;
            const float alpha = d.opacity.Eval(t) * m_color[3];
            // Skipped particles leave no gap, because the vertices are placed by quads and not by
            // i.
            if (h <= 0.0f || alpha <= 0.0f) continue;
            // Motion along +x adds 0 - 90 degrees, which turns the quad's lower edge towards +x;
            // the particle's own rotation comes on top.
            float angle = p.rotation * kDegToRad;
            // Turned so that the quad's height runs along the motion.
            if (d.align == ERotationAlign::Velocity) angle += std::atan2(p.vy, p.vx) - 90.0f * kDegToRad;
            const float c = std::cos(angle), s = std::sin(angle);
            const uint32_t color = ColorWord(d.color.r.Eval(t) * m_color[0], d.color.g.Eval(t) * m_color[1],
                                             d.color.b.Eval(t) * m_color[2], alpha);
            for (int k = 0; k < 4; ++k) {
                const float lx = kCornerX[k] * w, ly = kCornerY[k] * h;
                gfx::SVertex& out = v[quads * 4 + k];
                // Rotates the corner about the quad's centre. As y points down, a positive angle
                // turns clockwise on screen.
                out.x = p.x + lx * c - ly * s;
                out.y = p.y + lx * s + ly * c;
                out.reserved = 0;
                out.color = color;
                out.u = kCornerU[k];
                out.v = kCornerV[k];
            }
            ++quads;
        }
        buffer.Unlock();
        if (quads > 0 && device.DrawQuads(&buffer, 0, quads, 0) == 0) drawn += quads;
    }
    return drawn;
}

}  // namespace particles
