// One frame of 5,000 concurrent tweens (plain float setters, transform moves on live objects, tweens
// still waiting out their delay) and of 2,000 sequences shaped like a landing piece's bounce.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "tests/support/HeadlessWorld.h"

namespace engine {
namespace {

constexpr int kTweens = 5000;
constexpr float kFrame = 1.f / 60.f;
constexpr float kLongEnough = 1e6f;  // nothing finishes while measured

void BM_FloatTweens5000(benchmark::State& state) {
    TweenManager tweens;
    tweens.SetCapacity(kTweens, 1000);
    std::vector<float> values(kTweens);
    for (float& v : values) {
        TweenTo<float>(
            tweens, [&v] { return v; }, [&v](float x) { v = x; }, 1.f, kLongEnough);
    }
    tweens.Update(kFrame, kFrame);
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_FloatTweens5000);

// Staggered starts: every tween waits out a delay longer than the run.
void BM_DelayedTweens5000(benchmark::State& state) {
    TweenManager tweens;
    tweens.SetCapacity(kTweens, 1000);
    std::vector<float> values(kTweens);
    for (float& v : values) {
        TweenTo<float>(
            tweens, [&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1.f)
            .SetDelay(kLongEnough);
    }
    tweens.Update(kFrame, kFrame);
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_DelayedTweens5000);

void BM_TransformTweens5000(benchmark::State& state) {
    kestova::testing::HeadlessWorld headless;
    TweenRunner runner(headless.world());
    runner.tweens().SetCapacity(kTweens, 1000);
    for (int i = 0; i < kTweens; ++i) {
        GameObject& piece = headless.Create("piece");
        LocalMove(piece.transform(), {1, 2, 0}, kLongEnough).SetTarget(TargetOf(piece));
    }
    runner.tweens().Update(kFrame, kFrame);
    for (auto _ : state) runner.tweens().Update(kFrame, kFrame);
}
BENCHMARK(BM_TransformTweens5000);

// Three moves one after another on each piece, the first playing: the board's bounce on landing.
void BM_BounceSequences2000(benchmark::State& state) {
    constexpr int kSequences = 2000;
    kestova::testing::HeadlessWorld headless;
    TweenRunner runner(headless.world());
    runner.tweens().SetCapacity(3 * kSequences, kSequences);
    for (int i = 0; i < kSequences; ++i) {
        Transform& piece = headless.Create("piece").transform();
        SequenceHandle bounce = runner.tweens().CreateSequence();
        bounce.Append(LocalMove(piece, {0, -0.1f, 0}, kLongEnough));
        bounce.Append(LocalMove(piece, {0, 0.05f, 0}, kLongEnough));
        bounce.Append(LocalMove(piece, {0, 0, 0}, kLongEnough));
    }
    runner.tweens().Update(kFrame, kFrame);
    for (auto _ : state) runner.tweens().Update(kFrame, kFrame);
}
BENCHMARK(BM_BounceSequences2000);

}  // namespace
}  // namespace engine
