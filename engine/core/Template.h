// Object templates: a JSON object tree with components and field values, instantiated as "<name>(Clone)".
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;
class World;

// The object tree itself (engine/core/TemplateNode.h).
struct TemplateNode;

class Template {
public:
    // Refuses (logs, returns empty) malformed trees and unknown component types; unknown fields are
    // logged and dropped. `source` names the file in every message.
    static std::optional<Template> FromJson(const nlohmann::json& json, std::string source,
                                            const ComponentRegistry& registry = ComponentRegistry::Default());
    static std::optional<Template> Parse(std::string_view text, std::string source,
                                         const ComponentRegistry& registry = ComponentRegistry::Default());
    static std::optional<Template> LoadFile(const std::filesystem::path& file,
                                            const ComponentRegistry& registry = ComponentRegistry::Default());
    // Captures a live object tree (registered components only) as a template.
    static Template FromObject(const GameObject& root,
                               const ComponentRegistry& registry = ComponentRegistry::Default());

    nlohmann::json ToJson() const;
    const TemplateNode& root() const { return *root_; }
    const std::string& name() const;
    const std::string& source() const { return source_; }
    const ComponentRegistry& registry() const { return *registry_; }

    // The tree with its types and fields looked up and its plain values decoded, for the registry and
    // asset resolver of now; made at the first copy and again after either changes.
    struct Plan;
    const Plan& plan() const;

private:
    Template(TemplateNode root, std::string source, const ComponentRegistry& registry);

    // Shared between copies: a template never changes once built.
    std::shared_ptr<const TemplateNode> root_;
    std::shared_ptr<std::unique_ptr<Plan>> plan_;
    std::string source_;
    const ComponentRegistry* registry_;
};

// Deep copy under `parent`: the template's placement is the local one, or the world one when
// worldPositionStays. Without a parent the copy is a root of the current world.
GameObject& Instantiate(const Template& t, Transform* parent = nullptr, bool worldPositionStays = false);
// At a world position with the given world rotation, under `parent` keeping that world placement.
GameObject& Instantiate(const Template& t, Vec3 position, Transform* parent, Vec3 eulerAngles = {});
GameObject& Instantiate(World& world, const Template& t, Transform* parent = nullptr,
                        bool worldPositionStays = false);

// Templates loaded by name from a folder ("Elements/Bomb" or "Elements/Bomb.prefab"), cached; also serves
// them as assets of template fields.
class TemplateLibrary : public AssetResolver {
public:
    explicit TemplateLibrary(std::filesystem::path root,
                             const ComponentRegistry& registry = ComponentRegistry::Default());
    // Null (logged) when missing, unreadable, invalid or outside the folder.
    std::shared_ptr<const Template> Get(std::string_view name) const;
    std::shared_ptr<void> Resolve(std::string_view loaderName, std::type_index type) const override;

private:
    std::filesystem::path root_;
    const ComponentRegistry* registry_;
    mutable std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache_;
};

}  // namespace engine
