#include "board/model/BaseEdge.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "board/model/BaseGrid.h"
#include "board/model/Grids.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/PrefabSource.h"

namespace kestova {

void BaseEdge::OnStart(const Window& window) {
    grids = window;
    UpdateGrid();
}

const std::vector<engine::SpriteRenderer*>& BaseEdge::RenderersUnder(const engine::GameObject& root) {
    renderers_.clear();
    root.VisitSubtree(true, [this](const engine::GameObject& go) {
        // A tile just made has no kept lookups yet, and most hold plain sprites only: those are taken
        // as they are, and an object with anything else is asked through its lookups.
        const std::size_t from = renderers_.size();
        for (const auto& c : go.components()) {
            if (!c->IsAlive()) continue;
            engine::Component& component = *c;
            if (typeid(component) != typeid(engine::SpriteRenderer)) {
                renderers_.resize(from);
                go.AppendComponents(renderers_);
                return true;
            }
            renderers_.push_back(static_cast<engine::SpriteRenderer*>(&component));
        }
        return true;
    });
    return renderers_;
}

void BaseEdge::UpdateLayer(engine::Transform& transform, int sortingOrder) {
    for (auto* renderer : RenderersUnder(transform.gameObject())) renderer->sortingOrder = sortingOrder;
}

void BaseEdge::UpdateLayer(int sortingOrder) {
    LayerUnder(gameObject(), sortingOrder);
}

void BaseEdge::LayerUnder(const engine::GameObject& root, int sortingOrder) {
    // One walk sets both: each tile is looked up once.
    for (auto* renderer : RenderersUnder(root)) {
        renderer->sortingOrder = sortingOrder;
        renderer->maskInteraction = masking_;
    }
}

void BaseEdge::SetMasking(engine::SpriteMaskInteraction masking) {
    masking_ = masking;
    for (auto* renderer : RenderersUnder(gameObject())) renderer->maskInteraction = masking;
}

bool BaseEdge::At(int r, int c) const {
    const BaseGrid* cell = grids[std::size_t(r)][std::size_t(c)].get();
    return cell && Counts(*cell);
}

engine::GameObject* BaseEdge::MakeTile(const std::string& templateName) {
    engine::GameObject* tile = PrefabSource::Create(templateName, &transform());
    if (tile) tile->SetName(templateName);
    return tile;
}

engine::GameObject* BaseEdge::MakeTile(const std::string& templateName, engine::Vec3 localPosition,
                                       float angle) {
    engine::GameObject* tile = MakeTile(templateName);
    if (!tile) return nullptr;
    tile->transform().SetLocalPosition(localPosition);
    if (angle != 0) tile->transform().SetLocalEulerAngles({0, 0, angle});
    return tile;
}

bool NormalEdge::Counts(const BaseGrid& cell) const {
    return dynamic_cast<const NormalGrid*>(&cell) || dynamic_cast<const VirtualGrid*>(&cell);
}

void NormalEdge::UpdateGrid() {
    const bool N = At(0, 1), S = At(2, 1), W = At(1, 0), E = At(1, 2);
    const bool NW = At(0, 0), NE = At(0, 2), SW = At(2, 0), SE = At(2, 2);
    // One path buffer for the whole build, as the fill outlines keep.
    std::string path;
    auto make = [&](const char* name, bool when) {
        if (!when) return;
        path.assign("Edges/").append(name).append(".prefab");
        MakeTile(path);
    };
    if (At(1, 1)) {
        make("center", true);
        make("left", !NW && !W && !SW);
        make("right", !NE && !E && !SE);
        make("up", !NW && !N && !NE);
        make("down", !SW && !S && !SE);
        make("corner_out_down_left", !W && !S && !SW);
        make("corner_out_down_right", !E && !S && !SE);
        make("corner_out_up_left", !W && !N && !NW);
        make("corner_out_up_right", !E && !N && !NE);
    } else {
        make("o", N && S && W && E);
        make("corner_in_down_left", S && W && !N && !E);
        make("corner_in_down_right", S && E && !N && !W);
        make("corner_in_up_left", N && W && !S && !E);
        make("corner_in_up_right", N && E && !S && !W);
        make("u_down", S && W && E && !N);
        make("u_left", N && S && W && !E);
        make("u_right", N && S && E && !W);
        make("u_up", N && W && E && !S);
    }
    const BaseGrid* centre = grids[1][1].get();
    engine::GameObject* hole =
        centre && dynamic_cast<const ThroughGrid*>(centre) ? MakeTile("Edges/center_2.prefab") : nullptr;
    UpdateLayer(110);
    if (hole) UpdateLayer(hole->transform(), 111);
}

void FillEdge::UpdateGrid() {
    const Style style = Look();
    int mask = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) mask = mask * 2 + (At(r, c) ? 1 : 0);
    }
    // Grass spreads redraw every edge around the cell; one whose cells still count the same would
    // lay the very tiles it has.
    const bool tilesLive = std::all_of(childs.begin(), childs.end(),
                                       [](const engine::Handle<engine::GameObject>& t) { return bool(t); });
    if (style.rebuilds && mask == builtMask_ && tilesLive) return;
    builtMask_ = mask;
    // Most of a board's grass and cheese outlines have no counting cell around them: with no tiles of
    // their own either, there is nothing to lay and no tile to set a layer on.
    if (mask == 0 && childs.empty()) return;
    // The last build's tiles; one the new look lays again at the same slot as the same variant is moved
    // into place rather than made anew, the rest go. The two lists trade buffers, so a rebuild allocates
    // only for the names of the tiles it makes.
    Build build{style.folder, style.innerOrder, 0, {}};
    spare_.clear();
    if (style.rebuilds) {
        spare_.swap(childs);
        childs.clear();
        build.spareLaid = std::exchange(laid_, 0);
    }
    // A full build lays nine tiles and a decoration: each of the two lists is made at that size once.
    constexpr std::size_t kTiles = 10;
    if (childs.capacity() == 0) childs.reserve(kTiles);
    // The mask holds the nine cells row by row, the first in its top bit.
    auto counted = [mask](int r, int c) { return (mask >> (8 - (r * 3 + c)) & 1) != 0; };
    const bool N = counted(0, 1), S = counted(2, 1), W = counted(1, 0), E = counted(1, 2);
    const bool NW = counted(0, 0), NE = counted(0, 2), SW = counted(2, 0), SE = counted(2, 2);
    int slot = kFill;
    // A side between two corners, full towards a counting cell and a line otherwise.
    auto side = [&](const std::array<std::string_view, 2>& names, bool full, engine::Vec3 at) {
        const int variant = full ? 0 : 1;
        Lay(build, slot++, variant, names[std::size_t(variant)], at, 0);
    };
    // A corner between side a and side b, with the diagonal d between them; `names` holds the full
    // corner, then its inner, horizontal and vertical cuts.
    auto corner = [&](const std::array<std::string_view, 4>& names, bool a, bool b, bool d, engine::Vec3 at) {
        int cut = 0;
        if (!a && !b && !d) cut = 1;
        if (a && !b && !d) cut = 2;
        if (!a && b && !d) cut = 3;
        Lay(build, slot++, cut, names[std::size_t(cut)], at, 0);
    };
    auto dropSpare = [&] {
        for (auto& old : spare_) {
            if (old) world().Destroy(*old);
        }
        spare_.clear();
    };
    const float step = 0.425f;
    if (counted(1, 1)) {
        corner({"(0,0)", "(0,0)_in", "(0,0)_line_h", "(0,0)_line_v"}, W, N, NW, {-step, step, 0});
        side({"(0,1)", "(0,1)_line"}, N, {0, step, 0});
        corner({"(0,2)", "(0,2)_in", "(0,2)_line_h", "(0,2)_line_v"}, E, N, NE, {step, step, 0});
        side({"(1,0)", "(1,0)_line"}, W, {-step, 0, 0});
        Lay(build, slot++, 0, "(1,1)", {0, 0, 0}, 0);
        side({"(1,2)", "(1,2)_line"}, E, {step, 0, 0});
        corner({"(2,0)", "(2,0)_in", "(2,0)_line_h", "(2,0)_line_v"}, W, S, SW, {-step, -step, 0});
        side({"(2,1)", "(2,1)_line"}, S, {0, -step, 0});
        corner({"(2,2)", "(2,2)_in", "(2,2)_line_h", "(2,2)_line_v"}, E, S, SE, {step, -step, 0});
        // Laid before the spare tiles go, so that the last build's decoration can stay.
        engine::GameObject* decoration = nullptr;
        if (auto ornament = Decoration())
            decoration = Lay(build, kDecoration, 0, ornament->name, {0, 0, 0}, ornament->angle);
        dropSpare();
        if (decoration) UpdateLayer(decoration->transform(), style.decorationOrder);
    } else {
        const float d = style.outer;
        build.sortingOrder = style.outerOrder;
        auto out = [&](std::string_view name, bool when, engine::Vec3 at) {
            if (when) Lay(build, slot, 0, name, at, 0);
            ++slot;
        };
        slot = kOuter;
        out("out_1", W && S, {-d, -d, 0});
        out("out_2", N && E, {d, d, 0});
        out("out_3", S && E, {d, -d, 0});
        out("out_4", N && W, {-d, d, 0});
        dropSpare();
    }
}

engine::GameObject* FillEdge::Lay(Build& build, int slot, int variant, std::string_view name, engine::Vec3 at,
                                  float angle) {
    const std::uint64_t bit = std::uint64_t{1} << Key(slot, variant);
    engine::GameObject* tile = nullptr;
    if (build.spareLaid & bit) {
        // The last build's tiles before this one had the smaller keys.
        const auto index = std::size_t(std::popcount(build.spareLaid & (bit - 1)));
        // Bounded too, in case the tile list was changed from outside.
        if (index < spare_.size() && (tile = spare_[index].get())) {
            spare_[index] = {};
            tile->transform().SetLocalPosition(at);
            if (angle != 0) tile->transform().SetLocalEulerAngles({0, 0, angle});
        }
    }
    if (!tile) {
        build.path.assign(build.folder).append(name).append(".prefab");
        tile = MakeTile(build.path, at, angle);
        if (!tile) return nullptr;
        // Only a new tile takes the layer and masking: one moved into place keeps what it was given, as
        // it is laid again only at its own slot, which belongs to one side of the build.
        LayerUnder(*tile, build.sortingOrder);
    }
    childs.emplace_back(tile);
    laid_ |= bit;
    TileMade(*tile);
    return tile;
}

bool GrasslandEdge::Counts(const BaseGrid& cell) const {
    return cell.IsGrasslandGrid;
}

void CheeseEdge::Awake() {
    // Decoration only, so it draws from the visual stream.
    auto& random = world().visualRandom();
    ornament_prefab = "ornament_" + std::to_string(random.Range(1, 4));
    ornament_angle = 90.0f * float(random.Range(0, 4));
}

bool CheeseEdge::Counts(const BaseGrid& cell) const {
    return cell.Element && cell.Element->Family() == ElementFamily::Cheese;
}

std::optional<FillEdge::Ornament> CheeseEdge::Decoration() const {
    return Ornament{ornament_prefab, ornament_angle};
}

bool MaskEdge::Counts(const BaseGrid& cell) const {
    (void)cell;
    return true;
}

void MaskEdge::TileMade(engine::GameObject& tile) {
    (void)tile;
    for (auto* mask : gameObject().GetComponentsInChildren<engine::SpriteMask>(true)) {
        mask->isCustomRangeActive = true;
        mask->frontSortingOrder = 340;
        mask->backSortingOrder = 320;
    }
}

}  // namespace kestova
