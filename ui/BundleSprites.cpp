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

// A name without a texture is remembered too, so it is looked up only once.
struct SpriteCache {
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
};

}  // namespace

std::shared_ptr<engine::Sprite> BundleSprites::Get(const std::string& name) {
    auto& sprites = SingletonClass<SpriteCache>::Get().sprites;
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    std::shared_ptr<engine::Sprite> sprite;
    if (auto texture = LoaderHelper::Get().GetAssetSource<engine::TextureAsset>(name)) {
        const engine::DecodedImage& decoded = texture->image();
        engine::Image image(decoded.width, decoded.height);
        image.pixels() = decoded.rgba;
        sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(std::move(image), name));
    }
    sprites.emplace(name, sprite);
    return sprite;
}

}  // namespace kestova
