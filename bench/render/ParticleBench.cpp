// One frame of a busy particle system: a thousand particles of scattered lifetimes, some dying and some
// born on every step, as a falling piece's trail keeps them.
#include <benchmark/benchmark.h>

#include "engine/render/ParticleSystem.h"
#include "tests/support/HeadlessWorld.h"

namespace engine {
namespace {

constexpr float kFrame = 1.f / 60.f;

void BM_ParticleTrail1000(benchmark::State& state) {
    kestova::testing::HeadlessWorld headless;
    auto& trail = headless.Create("trail").AddComponent<ParticleSystem>();
    trail.looping = true;
    trail.maxParticles = 1000;
    trail.emissionRate = 1000;
    trail.startLifetimeMin = 0.2f;
    trail.startLifetimeMax = 1.8f;
    trail.startSpeedMin = 0.5f;
    trail.startSpeedMax = 2;
    trail.gravity = {0, -2};
    trail.Play();
    for (int i = 0; i < 120; ++i) trail.Advance(kFrame);
    for (auto _ : state) {
        trail.Advance(kFrame);
        benchmark::DoNotOptimize(trail.particles().data());
    }
    state.counters["particles"] = static_cast<double>(trail.particles().size());
}
BENCHMARK(BM_ParticleTrail1000);

}  // namespace
}  // namespace engine
