// Simulating and drawing a busy effect: one 0.02 s step and one draw of a
// layer kept at a steady particle count.

#include <benchmark/benchmark.h>

#include <string>

#include "particles/library.h"
#include "tests/support/particles_null_device.h"

namespace {

using namespace particles::gfx;

// Takes the quads as a renderer would: one pass over the vertices.
struct Device : ptest::NullDevice {
    float sink = 0.0f;
    int DrawQuads(IVertexBuffer* b, int first, int count, int) override {
        const auto* v = static_cast<const SVertex*>(b->GetBuffer()) + first * 4;
        for (int i = 0; i < count * 4; ++i) sink += v[i].x;
        return 0;
    }
};

void StepAndDraw(benchmark::State& state) {
    const int live = int(state.range(0));
    // rate * life = live particles once running.
    const std::string text = "<effect><emitter name='e'><layer max='10000'><emission rate='" + std::to_string(live) +
                             "'/><life min='1'/><speed min='20' max='60'/><direction spread='360'/>"
                             "<gravity y='40'/><drag value='0.2'/><rotation spinMin='-90' spinMax='90'/>"
                             "<size><key t='0' value='2'/><key t='1' value='12'/></size>"
                             "<opacity><key t='0' value='1'/><key t='1' value='0'/></opacity></layer></emitter></effect>";
    Device device;
    particles::CParticleLibrary library;
    library.Initialize(&device, nullptr);
    particles::CEffectFile* file = library.LoadEffectFromMemory("bench", text.data(), text.size());
    file->Initialize();
    particles::CEmitter* e = file->CreateEmitter("e");
    float t = 0.0f;
    for (int i = 0; i < 60; ++i, t += 0.02f) e->Move(t, 0.02f, 0, 0, 0, true);
    for (auto _ : state) {
        e->Prepare(t, 0.02f);
        e->Move(t, 0.02f, 0, 0, 0, true);
        e->Render();
        t += 0.02f;
    }
    state.counters["particles"] = double(e->GetParticleCount());
    benchmark::DoNotOptimize(device.sink);
    file->Release();
    e->Destroy();
}
BENCHMARK(StepAndDraw)->Arg(1000)->Arg(5000);

}  // namespace
