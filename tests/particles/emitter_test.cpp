/*
 * Runs single emitters through fixed steps and compares the live particles with figures worked out
 * by hand. Effects are built from XML text, stepped with Run, which calls Prepare and then Move
 * and advances the caller's clock, and read back through GetParticleCount and GetParticles. The
 * clock belongs to the test, so a later Run continues where the last one stopped, and a restarted
 * emitter needs it set back to 0. Expected counts rest on the default step of 0.02 s, in which a
 * rate of 50 makes one particle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"

using namespace particles;
using ptest::OneLayer;

class Emitter : public ptest::ParticleFixture {};

TEST_F(Emitter, CountsFollowRateBurstAndLife) {
    // A burst of 10 at 0 and 50 a second, each living 0.51 s.
    CEmitter* e = Make(OneLayer("", "<emission rate='50'/><burst time='0' count='10'/><life min='0.51'/>"));
    ASSERT_NE(e, nullptr);
    struct Row {
        int steps;     // total 0.02 s steps run
        int expected;  // live particles
    };
    // The emission adds one particle at the end of each step. After 25 steps (0.50 s) the burst is
    // still alive: 25 + 10 = 35. After 26 (0.52 s) it has passed 0.51 s and only the 26 emitted
    // ones remain. From then on one dies for each one born, with ages from 0 to 0.50 s. The life
    // of 0.51 lies between two step times, so rounding in the float clock cannot tip a count.
    const Row rows[] = {{1, 11}, {10, 20}, {25, 35}, {26, 26}, {40, 26}, {100, 26}};
    float clock = 0.0f;
    int done = 0;
    for (const Row& r : rows) {
        // The rows hold running totals, so only the difference is run: 1, then 9, then 15 steps,
        // and so on. The rows must therefore stay in rising order.
        Run(*e, r.steps - done, clock);
        done = r.steps;
        EXPECT_EQ(e->GetParticleCount(), r.expected) << "after " << r.steps << " steps";
    }
    EXPECT_TRUE(e->IsEmitting());
}

TEST_F(Emitter, PositionsFollowSpeedAndGravity) {
    CEmitter* e = Make(OneLayer("", "<burst count='1'/><life min='5'/><speed min='100'/><direction angle='0'/>"
                                    "<gravity y='100'/>"));
    ASSERT_NE(e, nullptr);
    float clock = 0.0f;
    for (int n = 1; n <= 50; ++n) {
        // The emitter stands still at (10, 20), so the offset from there is the particle's own
        // motion. The burst is born at time 0 and so moves for the whole of the first step.
        Run(*e, 1, clock, 0.02f, 10.0f, 20.0f);
        ASSERT_EQ(e->GetParticleCount(), 1);
        const SParticle& p = e->GetParticles(0)[0];
        // Velocity first, then position (semi-implicit Euler).
        EXPECT_NEAR(p.x, 10.0f + 2.0f * float(n), 1e-3f * float(n));
        // Each step adds 100 * 0.02 = 2 to vy and then moves by vy * 0.02, so step k adds 0.04 * k
        // and the sum is 0.04 * n(n + 1) / 2. After two steps that is 0.04 + 0.08 = 0.12. Moving
        // before accelerating would give n(n - 1) instead. The tolerance grows with n because
        // rounding errors add up.
        EXPECT_NEAR(p.y, 20.0f + 100.0f * 0.0004f * float(n * (n + 1)) / 2.0f, 1e-3f * float(n));
        EXPECT_NEAR(p.vy, 2.0f * float(n), 1e-3f * float(n));
    }
}

TEST_F(Emitter, SameSeedSameParticles) {
    const std::string text = OneLayer("", "<emission rate='200'/><life min='0.5' max='2'/><speed min='10' max='80'/>"
                                          "<direction angle='270' spread='90'/><shape type='circle' radius='12'/>"
                                          "<gravity y='30'/><drag value='0.5'/><rotation min='0' max='360' spinMin='-90' spinMax='90'/>"
                                          "<size value='4' variance='0.5'/>");
    // Files are shared by name, so two names give two separately parsed effects. Both carry the
    // default seed 7 from OneLayer.
    CEmitter* a = Make(text, "a");
    CEmitter* b = Make(text, "b");
    ASSERT_TRUE(a && b);
    float ca = 0.0f, cb = 0.0f;
    Run(*a, 60, ca);
    Run(*b, 60, cb);
    ASSERT_EQ(a->GetParticleCount(), b->GetParticleCount());
    // Guards against a comparison of almost nothing: 200 a second for 1.2 s makes about 240, and
    // none dies before 0.5 s.
    ASSERT_GT(a->GetParticleCount(), 100);
    // Exact float comparison is meant here: the same seed and the same steps must give identical
    // bits, not just close values. The counts are compared first so that the loop stays inside
    // both arrays.
    auto same = [](const CEmitter& x, const CEmitter& y) {
        if (x.GetParticleCount() != y.GetParticleCount()) return false;
        const SParticle* p = x.GetParticles(0);
        const SParticle* q = y.GetParticles(0);
        for (int i = 0; i < x.GetParticleCount(); ++i)
            if (p[i].x != q[i].x || p[i].y != q[i].y || p[i].life != q[i].life || p[i].rotation != q[i].rotation)
                return false;
        return true;
    };
    EXPECT_TRUE(same(*a, *b));

    // Restart plays the same again.
    a->Restart();
    EXPECT_FALSE(a->HasParticles());
    ca = 0.0f;
    Run(*a, 60, ca);
    EXPECT_TRUE(same(*a, *b));

    // Another seed another picture.
    a->Restart();
    // The steps are the same as before, so the seed alone can make the difference. Emitter b is
    // left untouched since its first run and serves as the reference throughout.
    a->SetSeed(8);
    ca = 0.0f;
    Run(*a, 60, ca);
    EXPECT_FALSE(same(*a, *b));
}

TEST_F(Emitter, RandomValuesStayInTheirRanges) {
    CEmitter* e = Make(OneLayer("max='2000'", "<burst count='1000'/><life min='1' max='3'/><speed min='10' max='20'/>"
                                              "<direction angle='90' spread='60'/><shape type='circle' radius='5'/>"));
    ASSERT_NE(e, nullptr);
    // A step of a millionth of a second lets the burst at time 0 appear while a particle moves at
    // most 20 * 1e-6 units. Positions are thus still those of birth, well within the 0.001 margin
    // below.
    e->Prepare(0.0f, 1e-6f);
    e->Move(0.0f, 1e-6f, 100.0f, 100.0f, 0.0f, true);
    ASSERT_EQ(e->GetParticleCount(), 1000);
    float minLife = 9, maxLife = 0;
    for (int i = 0; i < 1000; ++i) {
        const SParticle& p = e->GetParticles(0)[i];
        EXPECT_LE(std::hypot(p.x - 100.0f, p.y - 100.0f), 5.001f);
        const float speed = std::hypot(p.vx, p.vy);
        EXPECT_GE(speed, 9.999f);
        EXPECT_LE(speed, 20.001f);
        const float angle = std::atan2(p.vy, p.vx) * 180.0f / 3.14159265f;
        // The spread is the full width of the fan, half to each side: 90 - 30 = 60 to 90 + 30 =
        // 120 degrees.
        EXPECT_GE(angle, 59.99f);
        EXPECT_LE(angle, 120.01f);
        minLife = std::min(minLife, p.life);
        maxLife = std::max(maxLife, p.life);
    }
    EXPECT_GE(minLife, 1.0f);
    EXPECT_LE(maxLife, 3.0f);
    // The bounds above would also pass if every life were the same. With 1000 draws over a range
    // of 2 s, the extremes should lie nearly 2 apart.
    EXPECT_GT(maxLife - minLife, 1.8f) << "the spread is used";
}

TEST_F(Emitter, NewParticlesSpreadAlongTheMove) {
    // Two a step, at the middle and the end of it.
    CEmitter* e = Make(OneLayer("", "<emission rate='100'/><life min='10'/>"));
    ASSERT_NE(e, nullptr);
    float clock = 0.0f;
    // The first step has no earlier position to spread from, so both particles are born at the
    // origin. They have no speed and stay where they were born, which lets the final positions
    // show the birth places.
    Run(*e, 1, clock, 0.02f, 0.0f, 0.0f);
    // The emitter goes from (0, 0) to (10, -4). The particle due halfway through the step is put
    // at (5, -2), the one due at its end at the new place.
    Run(*e, 1, clock, 0.02f, 10.0f, -4.0f);
    ASSERT_EQ(e->GetParticleCount(), 4);
    const SParticle* p = e->GetParticles(0);
    EXPECT_FLOAT_EQ(p[0].x, 0.0f);
    EXPECT_FLOAT_EQ(p[1].x, 0.0f);
    EXPECT_FLOAT_EQ(p[2].x, 5.0f);
    EXPECT_FLOAT_EQ(p[2].y, -2.0f);
    EXPECT_FLOAT_EQ(p[3].x, 10.0f);
}

TEST_F(Emitter, StoppedEmissionLivesOut) {
    CEmitter* e = Make(OneLayer("", "<emission rate='50'/><life min='0.3'/>"));
    ASSERT_NE(e, nullptr);
    float clock = 0.0f;
    Run(*e, 10, clock);
    EXPECT_TRUE(e->IsEmitting());
    const int before = e->GetParticleCount();
    // At 0.22 s the oldest particle is 0.20 s old, so none has died yet and an unchanged count
    // means that none was born.
    Run(*e, 1, clock, 0.02f, 0.0f, 0.0f, false);
    EXPECT_FALSE(e->IsEmitting());
    EXPECT_EQ(e->GetParticleCount(), before);
    // The youngest was born at 0.20 s. These steps end at 0.52 s, when it is 0.32 s old and past
    // its life of 0.3.
    Run(*e, 15, clock, 0.02f, 0.0f, 0.0f, false);
    EXPECT_FALSE(e->HasParticles());
    // Emitting again picks up.
    Run(*e, 1, clock);
    EXPECT_TRUE(e->IsEmitting());
    EXPECT_TRUE(e->HasParticles());
}

TEST_F(Emitter, EmissionWindowAndBursts) {
    struct Case {
        const char* inner;
        int steps;
        int spawned;         // particles made in all (they live 100 s)
        bool emittingAfter;  // IsEmitting after the steps
    };
    // IsEmitting tells whether more is still to come, not whether particles live: a delayed window
    // or burst counts as emitting before it starts. The repeating burst fires at 0, 0.1 and so on
    // to 0.9 within 50 steps, 10 * 2 = 20. A duration of 0.55 cuts it after the one at 0.5, so 6 *
    // 2 = 12.
    const Case cases[] = {
        {"<emission rate='50' duration='0.1'/>", 4, 4, true},
        {"<emission rate='50' duration='0.1'/>", 5, 5, false},
        {"<emission rate='50' duration='0.1'/>", 50, 5, false},
        {"<emission rate='50' delay='0.2' duration='0.1'/>", 10, 0, true},
        {"<emission rate='50' delay='0.2' duration='0.1'/>", 50, 5, false},
        {"<burst time='0.5' count='3'/>", 20, 0, true},
        {"<burst time='0.5' count='3'/>", 26, 3, false},
        // Ten repeats in a second, none lost or doubled at step edges.
        {"<burst time='0' count='2' interval='0.1'/>", 50, 20, true},
        {"<burst time='0' count='2' interval='0.1'/><emission duration='0.55'/>", 50, 12, false},
        {"<burst time='0' count='0'/>", 1, 0, false},
    };
    for (const Case& c : cases) {
        // The inner text doubles as the file name, so rows with different text cannot be handed
        // each other's shared file.
        CEmitter* e = Make(OneLayer("", std::string(c.inner) + "<life min='100'/>"), c.inner);
        ASSERT_NE(e, nullptr);
        float clock = 0.0f;
        Run(*e, c.steps, clock);
        EXPECT_EQ(e->GetParticleCount(), c.spawned) << c.inner << " after " << c.steps;
        EXPECT_EQ(e->IsEmitting(), c.emittingAfter) << c.inner << " after " << c.steps;
    }
}

TEST_F(Emitter, AnEffectShorterThanAStepIsDoneAfterIt) {
    CEmitter* e = Make(OneLayer("", "<burst count='20'/><life min='0.005'/>"));
    ASSERT_NE(e, nullptr);
    // The burst is still due before the first step, so a caller who waits for both flags to clear
    // does not drop the effect too early.
    EXPECT_TRUE(e->IsEmitting());
    float clock = 0.0f;
    Run(*e, 1, clock);
    EXPECT_FALSE(e->HasParticles());
    EXPECT_FALSE(e->IsEmitting());
}

TEST_F(Emitter, LayerLimitAndLongSteps) {
    CEmitter* capped = Make(OneLayer("max='30'", "<burst count='100'/><life min='10'/>"), "capped");
    ASSERT_NE(capped, nullptr);
    float clock = 0.0f;
    Run(*capped, 1, clock);
    EXPECT_EQ(capped->GetParticleCount(), 30);

    // One huge step ends, with no more particles than the layer holds.
    CEmitter* busy = Make(OneLayer("max='100'", "<emission rate='100000'/><burst count='10000' interval='0.01'/>"
                                                "<life min='10000'/>"),
                          "busy");
    ASSERT_NE(busy, nullptr);
    // The step asks for 1e11 emitted particles and 1e8 burst repeats. That is more than an int
    // holds, and far too many to work through one by one.
    busy->Move(0.0f, 1e6f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(busy->GetParticleCount(), 100);
    // A step of zero and a negative one must leave the particles as they are.
    busy->Move(1e6f, 0.0f, 0.0f, 0.0f, 0.0f, true);
    busy->Move(1e6f, -1.0f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(busy->GetParticleCount(), 100);
}

TEST_F(Emitter, LayersRunSideBySide) {
    const std::string text = "<effect><emitter name='e'>"
                             "<layer><burst count='3'/><life min='0.1'/></layer>"
                             "<layer><burst count='5'/><life min='1'/></layer>"
                             "</emitter></effect>";
    CEmitter* e = Make(text);
    ASSERT_NE(e, nullptr);
    float clock = 0.0f;
    Run(*e, 1, clock);
    EXPECT_EQ(e->GetParticleCount(0), 3);
    EXPECT_EQ(e->GetParticleCount(1), 5);
    // Six steps make 0.12 s, past the first layer's life of 0.1 but not the second's of 1.
    // HasParticles stays true as long as one layer has some.
    Run(*e, 5, clock);
    EXPECT_EQ(e->GetParticleCount(0), 0);
    EXPECT_EQ(e->GetParticleCount(1), 5);
    EXPECT_TRUE(e->HasParticles());
    // A layer index past the end gives a count of 0 and a null array.
    EXPECT_EQ(e->GetParticleCount(2), 0);
    EXPECT_EQ(e->GetParticles(2), nullptr);
}
