// Auto-tiled outlines: each looks at the 3 x 3 cells around its position and lays tile templates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace kestova {

class BaseGrid;

class BaseEdge : public engine::Component {
public:
    // [r][c]: rows above, at and below the outline, columns left, at and right; none where no cell is.
    using Window = std::array<std::array<engine::Handle<BaseGrid>, 3>, 3>;
    Window grids;

    void OnStart(const Window& window);
    virtual void UpdateGrid() {}

    // Every sprite renderer under `transform` draws at `sortingOrder`.
    void UpdateLayer(engine::Transform& transform, int sortingOrder);
    // The same under this outline, where the tiles also take its masking.
    void UpdateLayer(int sortingOrder);
    // How this outline's tiles, also those laid later, meet the sprite masks: the level screen clips the
    // board's outline to the page it shows.
    void SetMasking(engine::SpriteMaskInteraction masking);

protected:
    // Whether the cell at a window position counts for this kind of outline.
    virtual bool Counts(const BaseGrid& cell) const = 0;
    bool At(int r, int c) const;
    // A tile from its template under this outline, named after the template.
    engine::GameObject* MakeTile(const std::string& templateName);
    engine::GameObject* MakeTile(const std::string& templateName, engine::Vec3 localPosition, float angle);
    // The renderers under `root` take `sortingOrder` and this outline's masking.
    void LayerUnder(const engine::GameObject& root, int sortingOrder);

private:
    // The sprite renderers under `root`, inactive ones too, in a buffer kept for the next walk:
    // every rebuild walks its tiles again.
    const std::vector<engine::SpriteRenderer*>& RenderersUnder(const engine::GameObject& root);

    engine::SpriteMaskInteraction masking_ = engine::SpriteMaskInteraction::None;
    std::vector<engine::SpriteRenderer*> renderers_;
};

// The board's background and border.
class NormalEdge : public BaseEdge {
public:
    void UpdateGrid() override;

protected:
    bool Counts(const BaseGrid& cell) const override;
};

// Fill and rim tiles over a group of cells: grass, cheese and the tutorial's mask share one rule.
class FillEdge : public BaseEdge {
public:
    // The tiles made by the last build.
    std::vector<engine::Handle<engine::GameObject>> childs;

    void UpdateGrid() override;

protected:
    struct Style {
        const char* folder;
        float outer;
        int innerOrder;
        int outerOrder;
        bool rebuilds;
        int decorationOrder = 0;
    };
    virtual Style Look() const = 0;
    // One more tile over a counting position, drawn at the style's decoration order: its template in
    // the style's folder and its turn. None by default.
    struct Ornament {
        std::string_view name;
        float angle;
    };
    virtual std::optional<Ornament> Decoration() const { return std::nullopt; }
    // Called after each tile is laid.
    virtual void TileMade(engine::GameObject& tile) { (void)tile; }

private:
    // Where a tile goes: the nine fill positions in drawing order, the decoration, then the four outer
    // corners. A build lays its tiles in this order.
    enum Slot : int { kFill = 0, kDecoration = 9, kOuter = 10 };
    // Which tile of a slot (a corner has four variants, the most): variants of one slot sort together,
    // slots in the order they are laid, and every key is a bit of a 64-bit set.
    static int Key(int slot, int variant) { return slot * 4 + variant; }
    struct Build {
        std::string_view folder;
        int sortingOrder;         // of the tiles made anew
        std::uint64_t spareLaid;  // the keys of spare_
        std::string path;         // a new tile's template name is written here
    };
    // A tile under this outline: the last build's at that slot, if it was the same variant there, moved
    // into place, or a new one. Each slot's variants have names of their own.
    engine::GameObject* Lay(Build& build, int slot, int variant, std::string_view name, engine::Vec3 at,
                            float angle);

    // The keys of childs as a set: a build lays each key once at most, in rising order, so the set also
    // tells where in the list a key's tile is.
    std::uint64_t laid_ = 0;
    // During a build, the last build's tiles not laid again yet; kept for its buffer.
    std::vector<engine::Handle<engine::GameObject>> spare_;
    // Which of the nine cells counted at the last build; -1 before the first.
    int builtMask_ = -1;
};

class GrasslandEdge : public FillEdge {
protected:
    bool Counts(const BaseGrid& cell) const override;
    Style Look() const override { return {"Grasslands/", 0.39f, 111, 112, true}; }
};

class CheeseEdge : public FillEdge {
public:
    std::string ornament_prefab;
    float ornament_angle = 0;

protected:
    void Awake() override;
    bool Counts(const BaseGrid& cell) const override;
    Style Look() const override { return {"Cheese/", 0.458f, 230, 231, true, 232}; }
    std::optional<Ornament> Decoration() const override;
};

// Sprite-mask tiles that cut the highlighted cells out of a tutorial's dark layer.
class MaskEdge : public FillEdge {
protected:
    bool Counts(const BaseGrid& cell) const override;
    Style Look() const override { return {"Masks/", 0.39f, 330, 331, false}; }
    void TileMade(engine::GameObject& tile) override;
};

}  // namespace kestova
