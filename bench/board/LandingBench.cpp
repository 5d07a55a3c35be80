// A refilling board's motion: a column of pieces each landing with a three-move bounce, played from
// the start to the last frame; once as one landing tween per piece, once as a piece's own chain of steps.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "board/engine/LocalLegs.h"
#include "board/model/PieceTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::test {
namespace {

constexpr int kPieces = 200;
constexpr float kFrame = 1.f / 60.f;
// Long enough for every bounce to end and its record to be retired.
constexpr int kFrames = 30;
const LocalLeg kBounce[] = {{{0, -0.07f, 0}, 0.12f}, {{0, 0.035f, 0}, 0.18f}, {{0, 0, 0}, 0.12f}};

void BM_LandingLegs200(benchmark::State& state) {
    kestova::testing::HeadlessWorld headless;
    engine::TweenRunner runner(headless.world());
    runner.tweens().SetCapacity(2 * kPieces, 16);
    std::vector<engine::GameObject*> pieces;
    for (int i = 0; i < kPieces; ++i) pieces.push_back(&headless.Create("piece"));
    int landed = 0;
    for (auto _ : state) {
        for (engine::GameObject* piece : pieces)
            PlayLocalLegs(runner.tweens(), piece->transform(), kBounce, engine::Ease::OutQuad, [&landed] { ++landed; });
        for (int frame = 0; frame < kFrames; ++frame) runner.tweens().Update(kFrame, kFrame);
    }
    benchmark::DoNotOptimize(landed);
    state.counters["landings/s"] =
        benchmark::Counter(double(state.iterations()) * kPieces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LandingLegs200)->Unit(benchmark::kMicrosecond);

void BM_PieceLocalMoves200(benchmark::State& state) {
    kestova::testing::HeadlessWorld headless;
    std::vector<engine::GameObject*> pieces;
    for (int i = 0; i < kPieces; ++i) pieces.push_back(&headless.Create("piece"));
    std::vector<std::pair<engine::Vec3, float>> legs;
    for (const LocalLeg& leg : kBounce) legs.emplace_back(leg.target, leg.seconds);
    for (auto _ : state) {
        for (engine::GameObject* piece : pieces) PieceMotion::LocalMoves(*piece, legs);
        for (int frame = 0; frame < kFrames; ++frame) headless.world().Step(kFrame);
    }
    state.counters["landings/s"] =
        benchmark::Counter(double(state.iterations()) * kPieces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PieceLocalMoves200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestova::test
