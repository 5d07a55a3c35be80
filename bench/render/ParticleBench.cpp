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

// A rocket's trail: a world-space emitter under a turned, moving rocket sheds a particle or two a frame,
// so each frame's cost is mostly the births and the world placement they are born at, worked out anew
// as the rocket has moved.
void BM_ParticleMovingWorldTrail(benchmark::State& state) {
    kestova::testing::HeadlessWorld headless;
    auto& rocket = headless.Create("rocket");
    rocket.transform().SetLocalEulerAngles({0, 0, 90});
    auto& trail = headless.Create("trail", rocket).AddComponent<ParticleSystem>();
    trail.looping = true;
    trail.worldSpace = true;
    trail.maxParticles = 100;
    trail.emissionRate = 90;
    trail.startLifetimeMin = 0.3f;
    trail.startLifetimeMax = 0.5f;
    trail.startSpeedMin = 0.2f;
    trail.startSpeedMax = 0.6f;
    trail.Play();
    // Back and forth between two places, so the rocket moves every frame however long the bench runs.
    bool ahead = false;
    auto fly = [&] { rocket.transform().SetLocalPosition({(ahead = !ahead) ? 0.05f : 0.f, 0, 0}); };
    for (int i = 0; i < 60; ++i) {
        fly();
        trail.Advance(kFrame);
    }
    for (auto _ : state) {
        fly();
        trail.Advance(kFrame);
        benchmark::DoNotOptimize(trail.particles().data());
    }
    state.counters["particles"] = static_cast<double>(trail.particles().size());
}
BENCHMARK(BM_ParticleMovingWorldTrail);

}  // namespace
}  // namespace engine
