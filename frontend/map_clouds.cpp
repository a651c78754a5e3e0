/*
 * Builds the sky of the campaign map and keeps it changing. LoadClouds and LoadTornados create
 * every cloud, weather effect and tornado at opacity 0, so nothing shows until RunWeatherCycle
 * fades some in. That cycle reads the current opacity to decide what must fade out, then queues
 * delayed fades with Run and returns at once. DriftTornados is separate from the fades and moves
 * the tornados on each update, hidden or not. The records in m_clouds and m_tornados hold plain
 * pointers to objects that are children of the map or of its root layer.
 */
#include "frontend/map_clouds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/core/message_box.h"
#include "engine/graphics/sprite.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/animation.h"
#include "framework/draw_variants.h"
#include "framework/particle_system.h"
#include "framework/utils.h"
#include "frontend/game_map.h"

namespace {

constexpr float kFadeTime = 2;
constexpr float kTornadoFadeOutWait = 2;
constexpr float kTornadoFadeInWait = 6;
const vec2 kTornadoBases[] = {vec2(150, 580), vec2(680, 540), vec2(500, 440)};
constexpr const char* kTornadoDust = "data/Particles/tornado.pyro";

// "{{a, b}, {c, d}}": the four numbers; a text that does not match leaves
// the rest at 0.
void ReadRect(const char* text, vec2* origin, vec2* size) {
    float v[4] = {0, 0, 0, 0};
    std::sscanf(text, "{{%f, %f}, {%f, %f}}", &v[0], &v[1], &v[2], &v[3]);
    *origin = vec2(v[0], v[1]);
    // Callers that need only the position pass null: "{{10, 20}, {64, 32}}" then gives origin (10,
    // 20) and drops 64 and 32.
    if (size) *size = vec2(v[2], v[3]);
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

CAction FadeTo(IColorable* target, float to) { return ActOpacityTo(target, to, kFadeTime, 0, 0); }

}  // namespace

// Clears the list first, so a false return leaves it empty. A sprite without one of its attributes
// is still listed, with zeros or an empty name.
bool ParseCloudSheet(const std::string& text, std::vector<SCloudSprite>* sprites) {
    sprites->clear();
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    pugi::xml_node sprite = doc.child("sheet").child("sprite");
    if (!sprite) return false;
    for (; sprite; sprite = sprite.next_sibling("sprite")) {
        SCloudSprite s;
        ReadRect(sprite.attribute("rect").value(), &s.rectPos, &s.rectSize);
        ReadRect(sprite.attribute("sourcerect").value(), &s.mapPos, nullptr);
        std::string name = sprite.attribute("name").value();
        // Only the part before the first blank counts: "cloud_rain< 2" becomes "cloud_rain<", and
        // a marker after the blank has no effect.
        const size_t blank = name.find_first_of(" \t\r\n");
        if (blank != std::string::npos) name.resize(blank);
        if (name.size() > kMaxCloudName) name.resize(kMaxCloudName);
        s.name = name;
        sprites->push_back(s);
    }
    return true;
}

SMapTornado::SMapTornado(vec2 pos, CAnimation* anim, CPraticleSystem* particles, int range)
    : m_anim(anim), m_particles(particles), m_base(pos), m_range(range) {
    Place();
}

void SMapTornado::Place() {
    const vec2 size = m_anim ? m_anim->GetSize() : vec2();
    if (m_anim) m_anim->SetPos(m_base + m_offset);
    if (m_particles) m_particles->SetShift(vec2(m_base.x + size.x / 2, m_base.y + size.y * 3 / 4) + m_offset);
}

// The offset grows by 0.1 a frame, about 6 units a second, so the range of 100 is passed after
// some 17 seconds. The base meanwhile moves a quarter unit a frame along a circle of radius about
// 15. The way back runs the phase down again and subtracts the steps, which nearly retraces the
// path.
void SMapTornado::Drift(float dt, float frames) {
    if (std::abs(m_offset.x) > float(m_range)) m_outward = false;
    if (m_phase < 0) m_outward = true;
    const vec2 step = vec2(std::cos(m_phase) / 4, std::sin(m_phase) / 4) * frames;
    if (m_outward) {
        m_base += step;
        m_offset.x += 0.1f * frames;
        m_phase += dt;
    } else {
        m_base -= step;
        m_offset.x -= 0.1f * frames;
        m_phase -= dt;
    }
    Place();
}

// Meant to run once for a map: the last loop adds everything in m_clouds, including clouds of an
// earlier call. Without a layout the clouds are still made, but they stay still and dry.
void CGameMap::LoadClouds(const std::string& path) {
    const std::string sheetFile = path + "_default.xml";
    std::vector<SCloudSprite> sprites;
    if (!ParseCloudSheet(LoadTextFile(sheetFile), &sprites)) {
        const std::string text = "Wrong sprite atlas " + sheetFile;
        sysMessageBox(text.c_str(), "Error", 0);
        return;
    }
    CGuiLayout* layout = GetLayout();
    const std::string picture = path + ".png";
    for (const SCloudSprite& s : sprites) {
        CBaseSprite* atlas = grLoadSprite(picture.c_str(), nullptr);
        auto* cloud = new CDrawObjectAtlasChildTransform(atlas, s.rectPos, s.rectSize, s.mapPos);
        cloud->SetOpacity(0);
        SMapCloud record;
        record.m_cloud = cloud;

        const bool drifts = Has(s.name, "<") || Has(s.name, ">");
        const char* drift = Has(s.name, "<") ? "moveCloudLeft" : "moveCloudRight";
        // The action is bound to the name "CloudRain", here the cloud and below its particles, so
        // both follow the same movement.
        if (drifts && layout) Run(layout->CreateAction(drift, {{"CloudRain", cloud}}).RepeatForever());

        if ((Has(s.name, "rain") || Has(s.name, "snow")) && layout) {
            CGuiLayer* weather = layout->CreateLayer("weather");
            CPraticleSystem* ps = weather->FindChild<CPraticleSystem>(Has(s.name, "rain") ? "fx_rain" : "fx_snow");
            if (ps) {
                // The weather is centred on the cloud: a cloud at (300, 200) of size (100, 60)
                // puts it at (350, 230).
                ps->SetShift(s.mapPos + s.rectSize * 0.5f);
                ps->SetOpacity(0);
                AddChild(ps, 0);
                if (drifts) Run(layout->CreateAction(drift, {{"CloudRain", ps}}).RepeatForever());
                record.m_weather = ps;
            }
            // The layer was created only to get the particle system out of it. That system has to
            // join the map before this delete, because the record keeps using it.
            delete weather;
        }
        m_clouds.push_back(record);
    }
    for (const SMapCloud& c : m_clouds) AddChild(c.m_cloud, 0);
}

void CGameMap::LoadTornados(const std::string& animationPath) {
    CLayer* root = FindChild<CLayer>("root");
    if (!root) root = this;
    for (vec2 base : kTornadoBases) {
        // The tornado keeps this pointer for the map's life: the dust must
        // never remove itself (as one without its effect file would).
        auto* ps = new CPraticleSystem(kTornadoDust, false, 0);
        CAnimation* anim = CreateAnimation(animationPath, true);
        SMapTornado tornado(base, anim, ps, SMapTornado::kRange);
        root->AddChild(ps, 0);
        root->AddChild(anim, 0);
        ps->SetOpacity(0);
        anim->SetOpacity(0);
        anim->Play(std::rand() % 15 + 1, 0);
        m_tornados.push_back(tornado);
    }
}

// Fading tornados out takes from second 2 to 4 and fading in from 6 to 8, so one that is visible
// and picked again vanishes before it returns.
void CGameMap::RunWeatherCycle() {
    if (!m_tornados.empty()) {
        for (const SMapTornado& t : m_tornados)
            if (t.m_anim->GetOpacity() != 0)
                Run(ActWait(kTornadoFadeOutWait) + (FadeTo(t.m_anim, 0) | FadeTo(t.m_particles, 0)));
        const int count = int(m_tornados.size());
        int i = std::rand() % count;
        // With three tornados n is 0 to 2, so at least one stays hidden. The same index may come
        // up twice, which shows fewer than n.
        const int n = std::rand() % count;
        for (int k = 0; k < n; ++k) {
            const SMapTornado& t = m_tornados[size_t(i)];
            Run(ActWait(kTornadoFadeInWait) + (FadeTo(t.m_anim, 1) | FadeTo(t.m_particles, 1)));
            i = std::rand() % count;
        }
    }
    // The check also protects the remainder below, which is undefined for a count of 0.
    if (!m_clouds.empty()) {
        for (const SMapCloud& c : m_clouds) {
            if (c.m_cloud->GetOpacity() == 0) continue;
            CAction fade = FadeTo(c.m_cloud, 0);
            if (c.m_weather) fade = fade | FadeTo(c.m_weather, 0);
            Run(ActWait(float(std::rand() % 5 + 1)) + fade);
        }
        const int count = int(m_clouds.size());
        int i = std::rand() % count;
        // Three to nine draws, repeats allowed, so fewer different clouds than n may appear.
        const int n = std::rand() % 7 + 3;
        for (int k = 0; k < n; ++k) {
            // Drawn once for both fades, so that a cloud and its rain or snow start to appear
            // together.
            const float wait = float(std::rand() % 2 + 1);
            const SMapCloud& c = m_clouds[size_t(i)];
            Run(ActWait(wait) + FadeTo(c.m_cloud, 1));
            if (c.m_weather) Run(ActWait(wait) + FadeTo(c.m_weather, 1));
            i = std::rand() % count;
        }
    }
}

// An update of 1/30 second gives 2 frames and so moves the offset by 0.2, while the phase advances
// by the plain seconds.
void CGameMap::DriftTornados(float dt) {
    // The swing was made for 60 updates a second; it keeps that speed at
    // any rate.
    const float frames = dt * 60;
    for (SMapTornado& t : m_tornados) t.Drift(dt, frames);
}
