// Making and freeing template copies as a busy board does: a piece of two objects and three components
// copied under a cell, woken, stepped once and destroyed, four per frame.
#include <benchmark/benchmark.h>

#include <deque>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class Look : public engine::Component {
public:
    int order = 0;
};
class Piece : public engine::Component {
public:
    void Awake() override { look = gameObject().GetComponentInChildren<Look>(true); }
    void Update() override {
        transform().SetLocalPosition(transform().localPosition() + engine::Vec3{0, 1, 0});
    }
    Look* look = nullptr;
    int color = 0;
};
class Shadow : public engine::Component {};

void BM_FrameCopying4PiecesAndFreeing4(benchmark::State& state) {
    engine::ComponentRegistry registry;
    registry.Register<Look>("Look").Field("order", &Look::order);
    registry.Register<Piece>("Piece").Field("color", &Piece::color);
    registry.Register<Shadow>("Shadow");
    auto piece = engine::Template::Parse(
        R"({"name": "Candy", "components": [{"type": "Piece", "fields": {"color": 3}}],
        "children": [{"name": "look", "transform": {"position": [0, 0.1]},
                      "components": [{"type": "Look", "fields": {"order": 2}}, {"type": "Shadow"}]}]})",
        "Candy.prefab", registry);
    if (!piece) {
        state.SkipWithError("template refused");
        return;
    }
    kestova::testing::HeadlessWorld h(1);
    auto& cell = h.Create("cell");
    std::deque<engine::GameObject*> pieces;
    for (int i = 0; i < 200; ++i)
        pieces.push_back(&engine::Instantiate(h.world(), *piece, &cell.transform()));
    h.Step();
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            h.world().Destroy(*pieces.front());
            pieces.pop_front();
            pieces.push_back(&engine::Instantiate(h.world(), *piece, &cell.transform()));
        }
        h.Step();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FrameCopying4PiecesAndFreeing4)->Unit(benchmark::kMicrosecond);

}  // namespace
