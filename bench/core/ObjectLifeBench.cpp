// What an object costs to make and free (alone, and as trees of a look), what a handle costs to copy
// and read, and what a moved chain of transforms costs to place again.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class Part : public engine::Component {};

// A piece as the board makes one: an object under the board, one part, a handle kept to it; freed at
// the end of the frame it is destroyed in.
void BM_PieceWithHandleMadeAndFreed(benchmark::State& state) {
    kestova::testing::HeadlessWorld h(1);
    auto& board = h.Create("board");
    h.Step();
    for (auto _ : state) {
        auto& go = h.Create("piece", &board.transform());
        engine::Handle<Part> kept(go.AddComponent<Part>());
        benchmark::DoNotOptimize(kept.get());
        h.world().Destroy(go);
        h.Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PieceWithHandleMadeAndFreed);

// A look as a template copy makes one: a root with three children, a part on each, all freed at the end
// of the frame; many go and come each frame, as when a row of pieces clears and refills.
void BM_LooksMadeAndFreedEachFrame(benchmark::State& state) {
    kestova::testing::HeadlessWorld h(1);
    auto& board = h.Create("board");
    h.Step();
    const int looks = int(state.range(0));
    std::vector<engine::GameObject*> made;
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < looks; ++i) {
            auto& root = h.Create("look", &board.transform());
            root.AddComponent<Part>();
            for (int c = 0; c < 3; ++c) h.Create("picture", &root.transform()).AddComponent<Part>();
            made.push_back(&root);
        }
        for (engine::GameObject* root : made) h.world().Destroy(*root);
        h.Step();
    }
    state.SetItemsProcessed(state.iterations() * looks * 4);
}
BENCHMARK(BM_LooksMadeAndFreedEachFrame)->Arg(1)->Arg(16);

// A parent made with its children one by one, as a piece's look is, and freed with them.
void BM_ParentWithChildrenMadeAndFreed(benchmark::State& state) {
    kestova::testing::HeadlessWorld h(1);
    auto& board = h.Create("board");
    h.Step();
    const int children = int(state.range(0));
    for (auto _ : state) {
        auto& parent = h.Create("look", &board.transform());
        for (int i = 0; i < children; ++i) h.Create("picture", &parent.transform());
        h.world().Destroy(parent);
        h.Step();
    }
    state.SetItemsProcessed(state.iterations() * (children + 1));
}
BENCHMARK(BM_ParentWithChildrenMadeAndFreed)->Arg(2)->Arg(4);

// A board's cells copied and read, as a sweep over the grid does.
void BM_HandleTableCopiedAndRead(benchmark::State& state) {
    kestova::testing::HeadlessWorld h(1);
    std::vector<engine::Handle<Part>> cells;
    for (int i = 0; i < 81; ++i) cells.emplace_back(h.Create("cell").AddComponent<Part>());
    for (auto _ : state) {
        int live = 0;
        for (const auto& cell : cells) {
            engine::Handle<Part> copy = cell;
            live += copy.get() != nullptr;
        }
        benchmark::DoNotOptimize(live);
    }
    state.SetItemsProcessed(state.iterations() * 81);
}
BENCHMARK(BM_HandleTableCopiedAndRead);

// The root of a four-deep chain moves and the leaf's place is asked for again.
void BM_LeafPositionUnderMovedChain(benchmark::State& state) {
    kestova::testing::HeadlessWorld h(1);
    engine::Transform* parent = nullptr;
    engine::Transform* root = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto& go = h.Create("link", parent);
        go.transform().SetLocalPosition({1, 2, 0});
        go.transform().SetLocalEulerAngles({0, 0, 30});
        parent = &go.transform();
        if (!root) root = parent;
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        root->SetLocalPosition({x, 0, 0});
        benchmark::DoNotOptimize(parent->position());
    }
}
BENCHMARK(BM_LeafPositionUnderMovedChain);

}  // namespace
