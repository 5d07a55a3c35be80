/*
 * Keeps the table of component types, found by name or by C++ type, and does the JSON work behind
 * the header's field codecs. Both maps point at entries owned by types_, each in its own
 * allocation, so growth of the vector moves none of them. Readers test the JSON kind before
 * converting and return false on a mismatch, while references to objects are resolved through the
 * context's findObject.
 */
#include "engine/core/ComponentRegistry.h"

#include <nlohmann/json.hpp>

namespace engine {

ComponentRegistry& ComponentRegistry::Default() {
    // Built on the first call, so components can register from static initializers in whatever
    // order those run.
    static ComponentRegistry registry;
    return registry;
}

// The result points into the fields vector, so adding a field to this type may invalidate it.
const ComponentRegistry::FieldInfo* ComponentRegistry::TypeInfo::FindField(std::string_view field) const {
    // Later entries win, so a derived type can re-register a field it inherited.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == field) return &*it;
    return nullptr;
}

ComponentRegistry::TypeInfo& ComponentRegistry::Insert(TypeInfo info) {
    ++version_;
    // Registering a name again replaces the earlier entry (tests re-register freely).
    if (auto it = byName_.find(info.name); it != byName_.end()) {
        TypeInfo* old = it->second;
        // Must happen before the entry is overwritten: the name may now stand for another C++
        // type, and the old key could no longer be read from it.
        byType_.erase(old->type);
        *old = std::move(info);
        byType_[old->type] = old;
        // Same address as before, so byName_ needs no update and the entry's earlier pointers now
        // show the new contents.
        return *old;
    }
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = types_.back().get();
    byName_[t->name] = t;
    byType_[t->type] = t;
    return *t;
}

const ComponentRegistry::TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    // The map is keyed by std::string, so the view is copied to make a key.
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentRegistry::TypeInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::string_view ComponentRegistry::NameOf(const Component& c) const {
    // typeid gives the object's dynamic type, so an unregistered derived component has an empty
    // name even if its base is registered.
    const TypeInfo* t = Find(std::type_index(typeid(c)));
    return t ? std::string_view(t->name) : std::string_view();
}

namespace detail {

bool ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount) {
    if (!j.is_array() || int(j.size()) < minCount || int(j.size()) > maxCount) return false;
    // Slots past the array's end keep the caller's values: a colour of three numbers keeps its
    // preset alpha of 1. With [1, "x"] the first slot is already written when this fails, so
    // callers pass a scratch array.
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

bool IsNull(const nlohmann::json& j) {
    return j.is_null();
}

bool ReadBool(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool ReadSigned(const nlohmann::json& j, std::int64_t& out) {
    // A number written as 3.0 is parsed as floating point and refused here.
    if (!j.is_number_integer()) return false;
    out = j.get<std::int64_t>();
    return true;
}

bool ReadUnsigned(const nlohmann::json& j, std::uint64_t& out) {
    if (!j.is_number_integer()) return false;
    out = j.get<std::uint64_t>();
    return true;
}

bool ReadFloat(const nlohmann::json& j, float& out) {
    // Integers pass too, so 2 reads as 2.0.
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

bool ReadDouble(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

bool ReadString(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

// Stops at the first item refused; an empty array succeeds without calling read.
bool ReadItems(const nlohmann::json& j, const std::function<bool(const nlohmann::json&)>& read) {
    if (!j.is_array()) return false;
    for (const auto& item : j)
        if (!read(item)) return false;
    return true;
}

GameObject* FindObjectAt(const nlohmann::json& j, FieldReadContext& ctx) {
    if (!j.is_string()) return nullptr;
    return ctx.findObject(j.get<std::string>());
}

Component* FindComponentAt(const nlohmann::json& j, FieldReadContext& ctx) {
    // Both keys are checked first because operator[] on a const object requires the key to exist.
    if (!j.is_object() || !j.contains("path") || !j.contains("type") || !j["path"].is_string() ||
        !j["type"].is_string())
        return nullptr;
    GameObject* go = ctx.findObject(j["path"].get<std::string>());
    if (!go) return nullptr;
    return FindComponentByTypeName(ctx.registry, *go, j["type"].get<std::string>());
}

void WriteNull(nlohmann::json& out) {
    out = nullptr;
}
void WriteBool(nlohmann::json& out, bool value) {
    out = value;
}
void WriteSigned(nlohmann::json& out, std::int64_t value) {
    out = value;
}
void WriteUnsigned(nlohmann::json& out, std::uint64_t value) {
    out = value;
}
void WriteDouble(nlohmann::json& out, double value) {
    out = value;
}
void WriteString(nlohmann::json& out, const std::string& value) {
    out = value;
}

void WriteFloats(nlohmann::json& out, const float* values, int count) {
    // Set even when count is zero, so the result is an empty array and not whatever out held.
    out = nlohmann::json::array();
    for (int i = 0; i < count; ++i) out.push_back(values[i]);
}

void WriteEmptyArray(nlohmann::json& out) {
    out = nlohmann::json::array();
}

nlohmann::json& AppendItem(nlohmann::json& array) {
    array.push_back(nullptr);
    // The reference holds only until the next append, which may move the items.
    return array.back();
}

void WriteComponentRef(nlohmann::json& out, const std::string& path, const std::string& type) {
    out = nlohmann::json{{"path", path}, {"type", type}};
}

}  // namespace detail
}  // namespace engine
