#include "ui/UiSprite.h"

#include <typeinfo>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"

namespace kestova {

std::shared_ptr<engine::Sprite> FindUiSprite(const std::string& name) {
    const auto* assets = engine::ComponentRegistry::Default().assetResolver();
    if (!assets) return nullptr;
    return std::static_pointer_cast<engine::Sprite>(assets->Resolve(name, typeid(engine::Sprite)));
}

}  // namespace kestova
