// Loads "common.assetbundle" and serves its templates and sprites by name, until the start-up
// sequence loads bundles itself.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ComponentRegistry.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace kestova {

class CommonAssets : public engine::AssetResolver {
public:
    static constexpr const char* kBundle = "common.assetbundle";

    // Packs "<contentDir>/bundles/common.assetbundle" in memory and loads it (once a run), then makes the
    // loader the source of templates by name and of template sprites. False (logged) when it cannot.
    static bool Load(const std::filesystem::path& contentDir);
    // KESTOVA_CONTENT_DIR, else the build's content folder.
    static std::filesystem::path DefaultContentDir();

    // A template of the loaded bundles made under `parent`; null when there is none.
    static engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent);

    std::shared_ptr<void> Resolve(std::string_view loaderName, std::type_index type) const override;
};

}  // namespace kestova
