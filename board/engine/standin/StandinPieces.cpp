#include "board/engine/standin/StandinPieces.h"

#include "board/model/BoardConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "framework/PrefabSource.h"

namespace kestova {
namespace {

// One tint per colour piece, in the order of the colour names.
constexpr engine::Color kColours[] = {
    {0.91f, 0.30f, 0.24f, 1}, {0.20f, 0.60f, 0.86f, 1}, {0.95f, 0.77f, 0.06f, 1},
    {0.55f, 0.36f, 0.22f, 1}, {0.61f, 0.35f, 0.71f, 1}, {0.18f, 0.80f, 0.44f, 1},
};

std::shared_ptr<engine::Sprite> RimmedTile() {
    const int size = 64;
    engine::Image image(size, size, {255, 255, 255, 255});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance in pixels to the nearest border: (2, 30) gives 2 and falls in the
            // four-pixel grey rim, while (4, 30) gives 4 and stays white.
            const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (edge < 4) image.SetPixel(x, y, {200, 200, 200, 255});
        }
    }
    return engine::Sprite::Create(std::make_shared<engine::Texture>(std::move(image), "standin tile"));
}

engine::SpriteRenderer& AddTile(engine::GameObject& object, const std::shared_ptr<engine::Sprite>& tile, float side,
                                engine::Color tint, int order) {
    auto& picture = object.world().CreateObject("picture", &object.transform());
    // Brings the tile to a width of `side` whatever its own size: one 0.5 units wide needs 1.8 to
    // show at 0.9. The scale sits on the child, so the piece's own is left alone.
    const float scale = side / tile->size().x;
    picture.transform().SetLocalScale({scale, scale, 1});
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.sprite.asset = tile;
    renderer.color = tint;
    renderer.sortingOrder = order;
    return renderer;
}

}  // namespace

void StandinCandy::UpdateLayer(int sortingOrder) {
    BaseElement::UpdateLayer(sortingOrder);
    // Runs after the base call, so the sprite renderers found under the piece end at exactly this
    // order.
    for (auto* renderer : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        renderer->sortingOrder = sortingOrder;
    }
}

StandinTemplates::StandinTemplates(const std::filesystem::path& contentDir)
    : assets_(contentDir), templates_(assets_), tile_(RimmedTile()) {
    PrefabSource::Install([this](const std::string& name, engine::Transform* parent) { return Instantiate(name, parent); });
}

// The installed callback holds `this`, so it has to go before the members do.
StandinTemplates::~StandinTemplates() { PrefabSource::Install(nullptr); }

engine::GameObject* StandinTemplates::Instantiate(const std::string& name, engine::Transform* parent) {
    // The loader adds ".prefab" to a template name without extension.
    std::string file = name;
    // Only a dot after the last slash counts as an extension, so "a.b/c" still becomes
    // "a.b/c.prefab".
    auto slash = file.find_last_of('/');
    if (file.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) file += ".prefab";
    if (templates_.Get(file)) return templates_.Instantiate(file, parent);
    return MakeStandin(file, parent);
}

engine::GameObject* StandinTemplates::MakeStandin(const std::string& file, engine::Transform* parent) {
    // Expects `file` to end in ".prefab". The index of the matching name also picks the tint, so
    // kColours needs an entry for each colour name.
    const std::string base = file.substr(0, file.size() - std::string(".prefab").size());
    auto& world = *engine::World::Current();
    for (std::size_t i = 0; i < kColourNames.size(); ++i) {
        if (base != kColourNames[i] && base != "Elements/" + std::string(kColourNames[i])) continue;
        auto& piece = world.CreateObject(std::string(kColourNames[i]) + "(Clone)", parent);
        AddTile(piece, tile_, 0.9f, kColours[i], 115);
        piece.AddComponent<StandinCandy>();
        return &piece;
    }
    if (base == "SelectGrid") {
        auto& marker = world.CreateObject("SelectGrid(Clone)", parent);
        AddTile(marker, tile_, 1.1f, {1, 1, 1, 0.45f}, 200);
        return &marker;
    }
    return nullptr;
}

void StandinTemplates::FillMissingSprites(engine::GameObject& object, float alpha) {
    for (auto* renderer : object.GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (renderer->sprite.asset) continue;
        renderer->sprite.asset = tile_;
        // Replaces whatever scale the renderer's object had, as that was not set for this tile.
        const float scale = 1.1f / tile_->size().x;
        renderer->transform().SetLocalScale({scale, scale, 1});
        renderer->color = {0.25f, 0.30f, 0.45f, alpha};
    }
}

}  // namespace kestova
