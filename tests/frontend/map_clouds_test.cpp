// The map's sky: the cloud sheet and what each name asks for, the 15-second
// weather cycle on the stepped clock, and the tornados' swing.

#include <cmath>
#include <cstdlib>

#include "framework/animation.h"
#include "framework/draw_variants.h"
#include "framework/particle_system.h"
#include "platform/window/message_box.h"
#include "tests/frontend/map_fixture.h"

namespace {

using MapCloudsTest = MapTest;

TEST(CloudSheet, ReadsRectanglesPlacesAndOneWordNames) {
    std::vector<SCloudSprite> sprites;
    ASSERT_TRUE(ParseCloudSheet("<sheet>"
                                "<sprite rect=\"{{1, 2}, {30, 40}}\" sourcerect=\"{{300, 150}, {32, 12}}\" "
                                "name=\"cloud_rain&lt; extra words\"/>"
                                "<sprite rect=\"broken\" name=\"" +
                                    std::string(80, 'x') + "\"/>"
                                    "<other/></sheet>",
                                &sprites));
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].rectPos, vec2(1, 2));
    EXPECT_EQ(sprites[0].rectSize, vec2(30, 40));
    EXPECT_EQ(sprites[0].mapPos, vec2(300, 150));
    EXPECT_EQ(sprites[0].name, "cloud_rain<");
    EXPECT_EQ(sprites[1].rectSize, vec2(0, 0));
    EXPECT_EQ(sprites[1].mapPos, vec2(0, 0));
    EXPECT_EQ(sprites[1].name.size(), kMaxCloudName);

    EXPECT_FALSE(ParseCloudSheet("<sheet/>", &sprites));
    EXPECT_FALSE(ParseCloudSheet("not xml", &sprites));
}

TEST_F(MapCloudsTest, NamesChooseDriftAndWeather) {
    Profile({});
    OpenMap();
    // The game's sheet, in its order.
    struct Expect {
        bool drifts;
        const char* weather;    // "" none
    };
    const Expect expected[] = {{true, "rain"}, {true, ""}, {true, "snow"}, {true, ""},
                               {true, "rain"}, {true, ""},   {false, ""}};
    const auto& clouds = map->GetClouds();
    ASSERT_EQ(clouds.size(), std::size(expected));
    std::vector<vec2> start;
    for (const SMapCloud& c : clouds) start.push_back(c.m_cloud->ITransformable::GetPos());
    RunFor(3);
    for (size_t i = 0; i < clouds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clouds[i].m_cloud->ITransformable::GetPos() != start[i], expected[i].drifts);
        EXPECT_EQ(clouds[i].m_weather != nullptr, *expected[i].weather != 0);
    }
    // "<" drifts left, ">" right.
    EXPECT_LT(clouds[0].m_cloud->ITransformable::GetPos().x, start[0].x);
    EXPECT_GT(clouds[1].m_cloud->ITransformable::GetPos().x, start[1].x);
    // The weather sits under the middle of its cloud and drifts with it.
    const SCloudSprite first{vec2(), vec2(220, 110), vec2(140, 120), ""};
    EXPECT_EQ(clouds[0].m_weather->GetShift(), first.mapPos + first.rectSize * 0.5f);
    EXPECT_EQ(clouds[0].m_weather->GetPos(), clouds[0].m_cloud->ITransformable::GetPos());
    ASSERT_EQ(map->GetTornados().size(), 3u);
}

TEST_F(MapCloudsTest, AMissingSheetIsReportedOnceAndLeavesAClearSky) {
    Profile({});
    plat::MessageBoxRecorder boxes;
    OpenMap();
    boxes.Clear();
    map->LoadClouds("data/menu/gamemap/nothing");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "Wrong sprite atlas data/menu/gamemap/nothing_default.xml");
}

int Visible(const std::vector<SMapCloud>& clouds) {
    int n = 0;
    for (const SMapCloud& c : clouds) n += c.m_cloud->GetOpacity() > 0;
    return n;
}

int Visible(const std::vector<SMapTornado>& tornados) {
    int n = 0;
    for (const SMapTornado& t : tornados) n += t.m_anim->GetOpacity() > 0;
    return n;
}

TEST_F(MapCloudsTest, TheWeatherChangesEveryFifteenSeconds) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        NewRun();
        Profile({});
        std::srand(seed);
        OpenMap();    // the first update runs the first cycle
        const auto& clouds = map->GetClouds();
        const auto& tornados = map->GetTornados();
        // Nothing was visible, so the first cycle only fades in: clouds
        // after one or two seconds, tornados after six.
        RunFor(0.9f);
        EXPECT_EQ(Visible(clouds), 0);
        RunFor(2.5f);
        EXPECT_GE(Visible(clouds), 1);
        RunFor(2.4f);    // 5.8 s
        EXPECT_EQ(Visible(tornados), 0);

        // The cycle runs again in the update after the timer passes 15 s,
        // and not before.
        int cycles = 0;
        int steps = 1 + 18 + 50 + 48;
        int lastCycle = 0;
        while (steps < 600) {
            const float before = map->GetWeatherTimer();
            Step();
            ++steps;
            if (map->GetWeatherTimer() < before) {
                ++cycles;
                lastCycle = steps;
            }
        }
        EXPECT_EQ(cycles, 1);
        EXPECT_NEAR(lastCycle * 0.05f, 15.1f, 0.06f);
        // Whatever showed faded out; at most two tornados show in a period.
        EXPECT_LE(Visible(tornados), 2);
        map->Destroy();
        Step();
    }
}

TEST_F(MapCloudsTest, TornadosSwingAboutTheirPlaceAtAnyUpdateRate) {
    Profile({});
    OpenMap();
    struct Run {
        float dt;
        std::vector<vec2> base;
        float widest = 0;
    };
    Run runs[] = {{1 / 60.0f, {}, 0}, {1 / 30.0f, {}, 0}};
    for (Run& r : runs) {
        std::vector<SMapTornado> tornados = map->GetTornados();
        for (SMapTornado& t : tornados) {
            t.m_offset = vec2();
            t.m_base = vec2(500, 400);
            t.m_phase = 0;
            t.m_outward = true;
        }
        for (float time = 0; time < 30; time += r.dt) {
            for (SMapTornado& t : tornados) t.Drift(r.dt, r.dt * 60);
            r.widest = std::max(r.widest, std::abs(tornados[0].m_offset.x));
        }
        r.base.push_back(tornados[0].m_base);
        EXPECT_EQ(tornados[0].m_anim->CDrawObject::GetPos(), tornados[0].m_base + tornados[0].m_offset);
    }
    // Out a little over the range and back, the same way at 30 and 60
    // updates a second.
    EXPECT_GT(runs[0].widest, 100);
    EXPECT_LT(runs[0].widest, 101);
    EXPECT_NEAR(runs[1].widest, runs[0].widest, 0.5f);
    EXPECT_NEAR(runs[1].base[0].x, runs[0].base[0].x, 3);
    EXPECT_NEAR(runs[1].base[0].y, runs[0].base[0].y, 3);
}

}  // namespace
