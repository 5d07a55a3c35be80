// The sprites of the loaded bundles by loader name, each made once a run.
#pragma once

#include <memory>
#include <string>

namespace engine {
struct Sprite;
class TextureAsset;
}  // namespace engine

namespace kestova {

class BundleSprites {
public:
    // A sprite by loader name, from the loaded bundles only; null when there is none.
    static std::shared_ptr<engine::Sprite> Get(const std::string& name);
    // The sprite of that very texture, made once while the texture lives: two bundles may hold pictures
    // of the same name, which a lookup by name cannot tell apart. Null for none.
    static std::shared_ptr<engine::Sprite> Of(const std::shared_ptr<engine::TextureAsset>& texture);
};

}  // namespace kestova
