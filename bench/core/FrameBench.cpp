// One frame of a busy scene: 2,000 objects with a per-frame component each and 500 live routines; the
// same while a few pieces come and go each frame.
#include <benchmark/benchmark.h>

#include <deque>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class Spinner : public engine::Component {
public:
    void Update() override {
        auto e = transform().localEulerAngles();
        e.z += 90.0f * world().time().deltaTime;
        transform().SetLocalEulerAngles(e);
    }
};

class Waiter : public engine::Component {
public:
    void Start() override { StartRoutine(Loop(index)); }
    int index = 0;
    int ticks = 0;

private:
    engine::Routine Loop(int i) {
        for (;;) {
            // A mix of the waits the game uses most.
            switch (i % 4) {
                case 0:
                    co_await engine::NextFrame{};
                    break;
                case 1:
                    co_await engine::EndOfFrame{};
                    break;
                case 2:
                    co_await engine::WaitForSeconds{0.1f};
                    break;
                default:
                    co_await engine::WaitUntil{[this] { return world().time().frameCount % 2 == 0; }};
                    break;
            }
            ++ticks;
        }
    }
};

void BM_FrameOf2000ObjectsAnd500Routines(benchmark::State& state) {
    engine::SetStderrLogging(false);
    kestova::testing::HeadlessWorld h(1);
    auto& root = h.Create("root");
    for (int i = 0; i < 2000; ++i) {
        auto& go = h.Create("obj" + std::to_string(i), (i % 10 == 0) ? &root.transform() : nullptr);
        go.AddComponent<Spinner>();
        if (i < 500) go.AddComponent<Waiter>().index = i;
    }
    h.Step();
    if (h.world().routines().liveCount() != 500) state.SkipWithError("routines did not start");
    for (auto _ : state) h.Step();
    state.SetItemsProcessed(state.iterations());
    engine::SetStderrLogging(true);
}
BENCHMARK(BM_FrameOf2000ObjectsAnd500Routines)->Unit(benchmark::kMicrosecond);

// Four of the oldest pieces cleared and four new ones made each frame, as a board matches and refills.
void BM_FrameReplacing4Of2000(benchmark::State& state) {
    kestova::testing::HeadlessWorld h(1);
    std::deque<engine::GameObject*> pieces;
    auto make = [&] {
        engine::GameObject& go = h.Create("piece");
        go.AddComponent<Spinner>();
        pieces.push_back(&go);
    };
    for (int i = 0; i < 2000; ++i) make();
    h.Step();
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            h.world().Destroy(*pieces.front());
            pieces.pop_front();
            make();
        }
        h.Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameReplacing4Of2000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

class Booster : public engine::Component {};
class LineBooster : public Booster {};

// The board asks every frame whether any booster is still alive.
void BM_FindFirstAmong2000(benchmark::State& state) {
    kestova::testing::HeadlessWorld h(1);
    for (int i = 0; i < 2000; ++i) h.Create("obj" + std::to_string(i)).AddComponent<Spinner>();
    h.Create("booster").AddComponent<LineBooster>();
    for (auto _ : state) benchmark::DoNotOptimize(h.world().FindFirst<Booster>());
}
BENCHMARK(BM_FindFirstAmong2000);

}  // namespace
