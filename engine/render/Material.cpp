/*
 * Looks up shader parameters by name in three separate maps, one per type, and gives a default for
 * a name that was not set.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::CreateGray() {
    auto material = std::make_shared<Material>("GrayMaterial", "Custom/Gray");
    material->desaturate = true;
    return material;
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.f : it->second;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
}

std::array<float, 4> Material::GetVector(const std::string& property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? std::array<float, 4>{} : it->second;
}

// Tells a stored 0 or white from a getter's default. A name held under one type counts, though the
// getters of the other types still return their defaults for it.
bool Material::HasProperty(const std::string& property) const {
    return floats_.contains(property) || colors_.contains(property) || vectors_.contains(property);
}

}  // namespace engine
