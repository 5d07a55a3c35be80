// The sprites of the loaded bundles by loader name, each made once a run.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Sprite;
}  // namespace engine

namespace kestova {

class BundleSprites {
public:
    // A sprite by loader name, from the loaded bundles only; null when there is none.
    static std::shared_ptr<engine::Sprite> Get(const std::string& name);
};

}  // namespace kestova
