#include "engine/core/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Default() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistry::FieldInfo* ComponentRegistry::TypeInfo::FindField(std::string_view field) const {
    // Later entries win, so a derived type can re-register a field it inherited.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == field) return &*it;
    return nullptr;
}

ComponentRegistry::TypeInfo& ComponentRegistry::Insert(TypeInfo info) {
    // Registering a name again replaces the earlier entry (tests re-register freely).
    if (auto it = byName_.find(info.name); it != byName_.end()) {
        TypeInfo* old = it->second;
        byType_.erase(old->type);
        *old = std::move(info);
        byType_[old->type] = old;
        return *old;
    }
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = types_.back().get();
    byName_[t->name] = t;
    byType_[t->type] = t;
    return *t;
}

const ComponentRegistry::TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentRegistry::TypeInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::string_view ComponentRegistry::NameOf(const Component& c) const {
    const TypeInfo* t = Find(std::type_index(typeid(c)));
    return t ? std::string_view(t->name) : std::string_view();
}

namespace detail {

bool ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount) {
    if (!j.is_array() || int(j.size()) < minCount || int(j.size()) > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

Component* FindComponentByTypeName(const ComponentRegistry& registry, GameObject& go, std::string_view type) {
    for (auto& c : go.components())
        if (c->IsAlive() && registry.NameOf(*c) == type) return c.get();
    return nullptr;
}

}  // namespace detail
}  // namespace engine
