#include "ui/UiSprite.h"

#include <typeinfo>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"

namespace kestova {

std::shared_ptr<engine::Sprite> FindUiSprite(const std::string& name) {
    const auto* assets = engine::ComponentRegistry::Default().assetResolver();
    if (!assets) return nullptr;
    auto found = std::static_pointer_cast<engine::Sprite>(assets->Resolve(name, typeid(engine::Sprite)));
    // Screens name interface art bare ("icon_booster_coins.png"); the bundles keep it under its folder.
    if (!found && name.find('/') == std::string::npos)
        found = std::static_pointer_cast<engine::Sprite>(assets->Resolve(kUiSpriteFolder + name, typeid(engine::Sprite)));
    return found;
}

}  // namespace kestova
