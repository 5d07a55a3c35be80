#include "board/model/BaseEdge.h"

#include <algorithm>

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

void BaseEdge::UpdateLayer(engine::Transform& transform, int sortingOrder) {
    for (auto* renderer : transform.gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        renderer->sortingOrder = sortingOrder;
    }
}

void BaseEdge::UpdateLayer(int sortingOrder) {
    // One walk sets both: each tile is looked up once.
    for (auto* renderer : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        renderer->sortingOrder = sortingOrder;
        renderer->maskInteraction = masking_;
    }
}

void BaseEdge::SetMasking(engine::SpriteMaskInteraction masking) {
    masking_ = masking;
    for (auto* renderer : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
        renderer->maskInteraction = masking;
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
    auto make = [this](const char* name, bool when) {
        if (when) MakeTile(std::string("Edges/") + name + ".prefab");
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
    // The last build's tiles; one the new look lays again under the same name is moved into place
    // rather than made anew, the rest go.
    std::vector<engine::Handle<engine::GameObject>> spare;
    if (style.rebuilds) {
        spare = std::move(childs);
        childs.clear();
    }
    const bool N = At(0, 1), S = At(2, 1), W = At(1, 0), E = At(1, 2);
    const bool NW = At(0, 0), NE = At(0, 2), SW = At(2, 0), SE = At(2, 2);
    const std::string folder = style.folder;
    auto make = [&](const std::string& name, engine::Vec3 at) {
        const std::string path = folder + name + ".prefab";
        engine::GameObject* tile = nullptr;
        for (auto& old : spare) {
            if (old && old->name() == path) {
                tile = old.get();
                old = {};
                tile->transform().SetLocalPosition(at);
                break;
            }
        }
        if (!tile) tile = MakeTile(path, at, 0);
        if (tile) {
            childs.emplace_back(tile);
            TileMade(*tile);
        }
    };
    // A corner between side a and side b, with the diagonal d between them.
    auto corner = [](const char* base, bool a, bool b, bool d) {
        std::string name = base;
        if (!a && !b && !d) return name + "_in";
        if (a && !b && !d) return name + "_line_h";
        if (!a && b && !d) return name + "_line_v";
        return name;
    };
    const float step = 0.425f;
    if (At(1, 1)) {
        make(corner("(0,0)", W, N, NW), {-step, step, 0});
        make(N ? "(0,1)" : "(0,1)_line", {0, step, 0});
        make(corner("(0,2)", E, N, NE), {step, step, 0});
        make(W ? "(1,0)" : "(1,0)_line", {-step, 0, 0});
        make("(1,1)", {0, 0, 0});
        make(E ? "(1,2)" : "(1,2)_line", {step, 0, 0});
        make(corner("(2,0)", W, S, SW), {-step, -step, 0});
        make(S ? "(2,1)" : "(2,1)_line", {0, -step, 0});
        make(corner("(2,2)", E, S, SE), {step, -step, 0});
        UpdateLayer(style.innerOrder);
        Decorate();
    } else {
        const float d = style.outer;
        if (W && S) make("out_1", {-d, -d, 0});
        if (N && E) make("out_2", {d, d, 0});
        if (S && E) make("out_3", {d, -d, 0});
        if (N && W) make("out_4", {-d, d, 0});
        UpdateLayer(style.outerOrder);
    }
    for (auto& old : spare) {
        if (old) world().Destroy(*old);
    }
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

void CheeseEdge::Decorate() {
    if (engine::GameObject* ornament =
            MakeTile("Cheese/" + ornament_prefab + ".prefab", {0, 0, 0}, ornament_angle)) {
        childs.emplace_back(ornament);
        UpdateLayer(ornament->transform(), 232);
    }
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
