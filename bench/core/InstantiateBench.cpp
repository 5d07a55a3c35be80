// Making and freeing template copies as a busy board does: a piece of two objects and three components
// copied under a cell, woken, stepped once and destroyed, four per frame; and outline tiles, each of
// which names its picture by a path too long to sit inside a string.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string_view>
#include <typeindex>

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
    // Looks for a Look on this object or below it, so the child from the template has to be
    // attached before Awake runs. The pointer is not owned.
    void Awake() override { look = gameObject().GetComponentInChildren<Look>(true); }
    // Moves the piece up by 1 on each step, so all the live pieces have a changed transform every
    // frame, not just the new ones.
    void Update() override {
        transform().SetLocalPosition(transform().localPosition() + engine::Vec3{0, 1, 0});
    }
    Look* look = nullptr;
    int color = 0;
};
class Shadow : public engine::Component {};

struct Picture {
    int id = 0;
};
class Tile : public engine::Component {
public:
    engine::AssetRef<Picture> picture;
    int order = 0;
};
class Pictures : public engine::AssetResolver {
public:
    // The path is ignored: a request for a Picture gets the one shared instance, and a request for
    // another type gets null. The tile benchmark therefore measures handling the path and the
    // reference, without loading an image.
    std::shared_ptr<void> Resolve(std::string_view, std::type_index type) const override {
        return type == typeid(Picture) ? picture_ : nullptr;
    }

private:
    std::shared_ptr<Picture> picture_ = std::make_shared<Picture>();
};

// Keeps 200 copies alive under one cell. Each timed frame destroys the four oldest and adds four
// at the back, so the count stays at 200 however long the run lasts.
void BM_FrameCopying4PiecesAndFreeing4(benchmark::State& state) {
    engine::ComponentRegistry registry;
    // The names registered here must match the "type" and "fields" keys in the template text
    // below.
    registry.Register<Look>("Look").Field("order", &Look::order);
    registry.Register<Piece>("Piece").Field("color", &Piece::color);
    registry.Register<Shadow>("Shadow");
    auto piece = engine::Template::Parse(
        R"({"name": "Candy", "components": [{"type": "Piece", "fields": {"color": 3}}],
        "children": [{"name": "look", "transform": {"position": [0, 0.1]},
                      "components": [{"type": "Look", "fields": {"order": 2}}, {"type": "Shadow"}]}]})",
        "Candy.prefab", registry);
    if (!piece) {
        // Returning here keeps the code below from dereferencing an empty template.
        state.SkipWithError("template refused");
        return;
    }
    kestova::testing::HeadlessWorld h(1);
    auto& cell = h.Create("cell");
    std::deque<engine::GameObject*> pieces;
    for (int i = 0; i < 200; ++i)
        pieces.push_back(&engine::Instantiate(h.world(), *piece, &cell.transform()));
    // Steps once outside the timing, so that the first frame of the initial 200 is not counted.
    h.Step();
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            h.world().Destroy(*pieces.front());
            pieces.pop_front();
            pieces.push_back(&engine::Instantiate(h.world(), *piece, &cell.transform()));
        }
        h.Step();
    }
    // Counts pieces, not frames: 1,000 iterations report 4,000 items.
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FrameCopying4PiecesAndFreeing4)->Unit(benchmark::kMicrosecond);

void BM_CopyingAndFreeingNamedPictureTiles(benchmark::State& state) {
    engine::ComponentRegistry registry;
    Pictures pictures;
    registry.SetAssetResolver(&pictures);
    registry.Register<Tile>("Tile").Field("picture", &Tile::picture).Field("order", &Tile::order);
    auto tile = engine::Template::Parse(
        R"({"name": "(0,0)_line_h", "components": [{"type": "Tile",
            "fields": {"picture": "Sprites/Grasslands/(0,0)_line_h.png", "order": 111}}]})",
        "Grasslands/(0,0)_line_h.prefab", registry);
    if (!tile) {
        state.SkipWithError("template refused");
        return;
    }
    kestova::testing::HeadlessWorld h(1);
    auto& edge = h.Create("edge");
    for (auto _ : state) {
        // A rebuilt outline: nine tiles made, the last build's nine gone.
        for (int i = 0; i < 9; ++i) engine::Instantiate(h.world(), *tile, &edge.transform());
        // Visits every child of the edge, including the nine just made. The rising index reaches
        // them all only while Destroy leaves the child list unchanged until the step below.
        for (int i = 0; i < edge.transform().childCount(); ++i)
            h.world().Destroy(edge.transform().GetChild(i)->gameObject());
        h.Step();
    }
    // Nine tiles an iteration, so 100 iterations report 900 items.
    state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_CopyingAndFreeingNamedPictureTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
