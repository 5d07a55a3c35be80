/*
 * Makes the loaded bundles the source of templates and sprites for the rest of the interface. Load
 * brings in the common bundle and the club badges, then installs Instantiate as the template
 * source and a shared CommonAssets object as the sprite resolver. From then on template requests
 * go through LoaderHelper, and sprite requests through Resolve to BundleSprites.
 */
#include "ui/CommonAssets.h"

#include <cstdlib>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "engine/render/Sprite.h"
#include "framework/EscapeButtonControler.h"
#include "framework/LoaderHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonClass.h"
#include "ui/BundleSprites.h"
// Every component the shipped templates name registers through its header.
#include "engine/render/MeshRenderer.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "ui/GradientBackground.h"
#include "ui/MeshModifiers.h"
#include "ui/MessageBoxScene.h"
#include "ui/PressButtons.h"
#include "ui/RenderImages.h"
#include "ui/ShaderBinders.h"
#include "ui/Switches.h"
#include "ui/TapAreas.h"
#include "ui/UICanvas.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIRemainLabel.h"

namespace kestova {
namespace {

struct CommonState {
    CommonAssets resolver;
};

CommonState& State() {
    return SingletonClass<CommonState>::Get();
}

}  // namespace

engine::GameObject* CommonAssets::Instantiate(const std::string& name, engine::Transform* parent) {
    auto asset = LoaderHelper::Get().GetAssetSource<engine::TemplateAsset>(name);
    if (!asset) return nullptr;
    auto t = asset->GetTemplate();
    if (!t) return nullptr;
    // A parent decides the world, so the new object never lands in a different one; without a
    // parent the current world is used.
    engine::World* world = parent != nullptr ? &parent->gameObject().world() : engine::World::Current();
    if (world == nullptr) return nullptr;
    return &engine::Instantiate(*world, *t, parent, false);
}

std::filesystem::path CommonAssets::DefaultContentDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("KESTOVA_CONTENT_DIR"); dir != nullptr && *dir != '\0') return dir;
    return engine::Folders::DefaultShippedAssetPath();
}

namespace {

bool LoadFolder(const std::filesystem::path& folder, const std::string& bundle) {
    // A bundle that is already loaded counts as success, so calling Load again does not load the
    // folder twice.
    return LoaderHelper::IsBundleLoaded(bundle) || engine::LoadSourceFolder(folder, bundle);
}

}  // namespace

bool CommonAssets::Load(const std::filesystem::path& contentDir) {
    CommonState& state = State();
    // Only the common bundle is required. When it fails, Load returns before installing anything,
    // while a failure of the club badges is ignored.
    if (!LoadFolder(contentDir / "bundles" / kBundle, kBundle)) return false;
    // The club badges, which club rows and popups show by name.
    LoadFolder(contentDir / "bundles" / "clubs", "clubs.assetbundle");
    PrefabSource::Install(&CommonAssets::Instantiate);
    // The registry is given a bare pointer, so the resolver lives in the shared state and not in
    // this call.
    engine::ComponentRegistry::Default().SetAssetResolver(&state.resolver);
    return true;
}

std::shared_ptr<void> CommonAssets::Resolve(std::string_view loaderName, std::type_index type) const {
    // The result has lost its type, so only requests for exactly Sprite may be answered.
    if (type != std::type_index(typeid(engine::Sprite))) return nullptr;
    return BundleSprites::Get(std::string(loaderName));
}

}  // namespace kestova
