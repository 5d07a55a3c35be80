/*
 * Turns template and sprite names into objects and pictures, and serves the whole program through
 * two global hooks set for the life of one instance. A template request goes through a name cache
 * to the content templates, and falls back to a built-in selection marker when the content has
 * none. Sprite requests are answered from a second cache, filled by decoding the file or, with
 * pixels skipped, by reading just its size. Both caches also remember failures, so a missing file
 * is looked for once per name.
 */
#include "board/engine/host/BoardTemplates.h"

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "framework/PrefabSource.h"

namespace kestova {
namespace {

std::shared_ptr<engine::Sprite> RimmedTile() {
    const int size = 64;
    engine::Image image(size, size, {255, 255, 255, 255});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance in pixels to the nearest border, 0 on the border itself. Pixel (10, 2)
            // gives 2 and turns grey, so the rim is four pixels wide; the white inside takes the
            // renderer's tint unchanged.
            const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (edge < 4) image.SetPixel(x, y, {200, 200, 200, 255});
        }
    }
    return engine::Sprite::Create(std::make_shared<engine::Texture>(std::move(image), "fallback tile"));
}

engine::SpriteRenderer& AddTile(engine::GameObject& object, const std::shared_ptr<engine::Sprite>& tile,
                                float side, engine::Color tint, int order) {
    auto& picture = object.world().CreateObject("picture", &object.transform());
    // The width alone sets both scales, which suits a square tile: side 1.1 on a tile 2 units wide
    // gives 0.55.
    const float scale = side / tile->size().x;
    picture.transform().SetLocalScale({scale, scale, 1});
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.sprite.asset = tile;
    renderer.color = tint;
    renderer.sortingOrder = order;
    return renderer;
}

// Width and height from a PNG file's header; none for anything else, which is then decoded in full.
std::optional<std::pair<int, int>> PngSize(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // The size sits at fixed places: 8 signature bytes, 4 of chunk length, the name IHDR at 12,
    // width at 16 and height at 20. Hence 24 bytes are needed before anything is read.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        // PNG numbers are big-endian: bytes 0, 0, 1, 44 give 256 + 44 = 300. The cast keeps bytes
        // above 127 from being widened as negative chars.
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::uint8_t(bytes[at + i]);
        return value;
    };
    const std::uint32_t width = word(16), height = word(20);
    constexpr std::uint32_t kLargest = 8192;
    // The upper bound also keeps both values well inside int. A size refused here sends the file
    // to the full decoder.
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
    return std::pair{int(width), int(height)};
}

}  // namespace

BoardTemplates::BoardTemplates(const std::filesystem::path& contentDir)
    : assets_(contentDir), templates_(assets_), tile_(RimmedTile()) {
    // Both hooks refer to this object, so it must stay at one address while they are set, and the
    // destructor takes them back before the members they use go.
    PrefabSource::Install(
        [this](const std::string& name, engine::Transform* parent) { return Instantiate(name, parent); });
    engine::ComponentRegistry::Default().SetAssetResolver(this);
}

BoardTemplates::~BoardTemplates() {
    engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
    PrefabSource::Install(nullptr);
}

// Returns null for types other than Sprite. The cache is asked before `skipPixels_`, so changing
// that setting affects names not yet resolved; earlier sprites stay as they were made.
std::shared_ptr<void> BoardTemplates::Resolve(std::string_view loaderName, std::type_index type) const {
    if (type != std::type_index(typeid(engine::Sprite))) return nullptr;
    if (auto cached = sprites_.find(loaderName); cached != sprites_.end()) return cached->second;
    std::shared_ptr<engine::Sprite> sprite;
    if (auto bytes = assets_.FindText(loaderName)) {
        auto data = reinterpret_cast<const uint8_t*>(bytes->data());
        std::optional<std::pair<int, int>> size;
        if (skipPixels_) size = PngSize(*bytes);
        if (size) {
            // Nothing reads a blank picture, so the sprites of one size share one.
            std::shared_ptr<engine::Texture>& blank = blanks_[*size];
            if (!blank) {
                blank = std::make_shared<engine::Texture>(
                    engine::Image(size->first, size->second),
                    "blank " + std::to_string(size->first) + "x" + std::to_string(size->second));
            }
            sprite = engine::Sprite::Create(blank, std::string(loaderName));
        } else if (auto image = engine::Image::Decode({data, bytes->size()})) {
            sprite = engine::Sprite::Create(
                std::make_shared<engine::Texture>(std::move(*image), std::string(loaderName)));
        }
    }
    // A null sprite is stored too, so a file that is absent or cannot be decoded is not tried
    // again.
    sprites_.emplace(std::string(loaderName), sprite);
    return sprite;
}

engine::GameObject* BoardTemplates::Instantiate(const std::string& name, engine::Transform* parent) {
    // Pieces are made by the thousand, so what a name stands for is worked out once.
    auto named = named_.find(name);
    if (named == named_.end()) {
        // The loader adds ".prefab" to a template name without extension.
        std::string file = name;
        auto slash = file.find_last_of('/');
        // The search for a dot starts at the last slash, so one in a folder name does not count:
        // "a.b/Apple" becomes "a.b/Apple.prefab", while "Apple.prefab" stays.
        if (file.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) file += ".prefab";
        auto found = templates_.Get(file);
        // The entry is kept even when `found` is null; later requests for that name then go
        // straight to the fallback.
        named = named_.emplace(name, Named{std::move(file), std::move(found)}).first;
    }
    if (named->second.found) return &engine::Instantiate(*named->second.found, parent, false);
    return MakeFallbackLook(named->second.file, parent);
}

engine::GameObject* BoardTemplates::MakeFallbackLook(const std::string& file, engine::Transform* parent) {
    // Cuts the seven characters of ".prefab", so "SelectGrid.prefab" leaves "SelectGrid". Other
    // names get null, which Instantiate passes on to its caller. A current world must exist, as it
    // is dereferenced before the name is compared.
    const std::string base = file.substr(0, file.size() - std::string(".prefab").size());
    auto& world = *engine::World::Current();
    if (base == "SelectGrid") {
        auto& marker = world.CreateObject("SelectGrid(Clone)", parent);
        AddTile(marker, tile_, 1.1f, {1, 1, 1, 0.45f}, 200);
        return &marker;
    }
    return nullptr;
}

void BoardTemplates::ReportMissingSprites(engine::GameObject& object) {
    for (auto* renderer : object.GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (renderer->sprite.asset) continue;
        engine::Transform* owner = renderer->transform().parent();
        // The parent's name is part of the key, so equally named renderers under different parents
        // are told apart, while copies sharing both names are logged once. A renderer without a
        // parent goes by its own name.
        const std::string name =
            (owner ? owner->gameObject().name() + "/" : "") + renderer->gameObject().name();
        if (!reported_.insert(name).second) continue;
        engine::LogWarning("\"" + name + "\" has no sprite" +
                           (renderer->sprite.path.empty() ? "" : " \"" + renderer->sprite.path.str() + "\"") +
                           "; it draws nothing");
    }
}

}  // namespace kestova
