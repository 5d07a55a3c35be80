/*
 * Turns textures of the loaded bundles into sprites and keeps them in one shared cache with two
 * indexes. Get goes by loader name and keeps its answer from the first call on; Of goes by texture
 * address and drops entries whose texture has died. Both call MakeSprite on a miss. The indexes
 * are separate, so one texture reached both ways yields two sprites.
 */
#include "ui/BundleSprites.h"

#include <functional>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/LoaderHelper.h"
#include "framework/SingletonClass.h"

namespace kestova {
namespace {

struct ByTexture {
    // Tells a live texture from a new one made at the same address after the first was freed.
    std::weak_ptr<engine::TextureAsset> texture;
    std::shared_ptr<engine::Sprite> sprite;
};

// A name without a texture is remembered too, so it is looked up only once.
struct SpriteCache {
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
    std::map<const engine::TextureAsset*, ByTexture> byTexture;
};

std::shared_ptr<engine::Sprite> MakeSprite(const engine::TextureAsset& texture, const std::string& name) {
    // The pixels are copied out of the asset, so the sprite does not need the texture asset to
    // stay alive.
    const engine::DecodedImage& decoded = texture.image();
    engine::Image image(decoded.width, decoded.height);
    image.pixels() = decoded.rgba;
    return engine::Sprite::Create(std::make_shared<engine::Texture>(std::move(image), name));
}

}  // namespace

std::shared_ptr<engine::Sprite> BundleSprites::Get(const std::string& name) {
    auto& sprites = SingletonClass<SpriteCache>::Get().sprites;
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    std::shared_ptr<engine::Sprite> sprite;
    if (auto texture = LoaderHelper::Get().GetAssetSource<engine::TextureAsset>(name))
        sprite = MakeSprite(*texture, name);
    sprites.emplace(name, sprite);
    return sprite;
}

std::shared_ptr<engine::Sprite> BundleSprites::Of(const std::shared_ptr<engine::TextureAsset>& texture) {
    if (!texture) return nullptr;
    auto& cache = SingletonClass<SpriteCache>::Get().byTexture;
    // Swept before the lookup: a new texture at a reused address would otherwise be given the dead
    // one's sprite.
    std::erase_if(cache, [](const auto& entry) { return entry.second.texture.expired(); });
    ByTexture& entry = cache[texture.get()];
    if (!entry.sprite) entry = {texture, MakeSprite(*texture, texture->name())};
    return entry.sprite;
}

}  // namespace kestova
