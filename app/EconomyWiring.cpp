/*
 * Connects the interface's hook tables to the economy code. LoadEconomyContent reads the templates
 * and source bundles on its first call, keeps them in a singleton and then runs InstallEconomy,
 * which fills the hooks. From then on a screen asks InventoryHooks or PopupHooks, and the call is
 * forwarded to the inventory, the heart helper or the spending flows.
 */
#include "app/EconomyWiring.h"

#include <memory>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/RewardScene.h"
#include "economy/ServerHeartHelper.h"
#include "economy/SpendingFlows.h"
#include "engine/assets/BundleCache.h"
#include "engine/core/Log.h"
#include "framework/ConfigEnvironment.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "ui/InventoryHooks.h"
#include "ui/KestovaHelper2.h"
#include "ui/PopupStarts.h"

namespace kestova {

namespace {

// The content index behind the economy's templates, kept for the run.
struct EconomyContent : SingletonClass<EconomyContent> {
    // The templates are built on the assets, so the assets are declared first: members are
    // destroyed in reverse order, and the templates go before what they refer to.
    std::unique_ptr<ContentAssets> assets;
    std::unique_ptr<ContentTemplates> templates;
};

}  // namespace

void LoadEconomyContent(const std::filesystem::path& contentDir) {
    auto& content = EconomyContent::Get();
    // The templates pointer doubles as the "already loaded" mark. A later call with another folder
    // keeps the first content and just installs the hooks again.
    if (!content.templates) {
        content.assets = std::make_unique<ContentAssets>(contentDir);
        content.templates = std::make_unique<ContentTemplates>(*content.assets);
        content.templates->Install();
        // The settings and the text tables, as the loader would have them.
        for (const char* bundle : {"config.assetbundle", "local.assetbundle", "economy"})
            engine::LoadSourceFolder(contentDir / "bundles" / bundle, bundle);
    }
    InstallEconomy();
}

// The hooks set here are plain assignments, so a second run replaces them instead of stacking
// them. Their lambdas capture nothing and look up the inventory or helper on each call, so no
// stale pointer is held.
void InstallEconomy() {
    // The configuration records read the current level from here.
    ConfigEnvironment::Get().currentLevel = [] { return KestovaHelper2::GetLastPlayLevel(); };
    ServerHeartHelper::InstallNotificationSources();
    auto& source = InventoryHooks::Get();
    source.count = [](const std::string& b) { return BoosterHelper::Inventory()->GetBoosterNumber(b); };
    source.isFreeing = [](const std::string& b) { return BoosterHelper::Inventory()->IsFreeing(b); };
    source.freeTimeLeft = [](const std::string& b) {
        return BoosterHelper::Inventory()->RefreshBoosterFreeTime(b);
    };
    source.unlockLevel = [](const std::string& b) { return BoosterHelper::Inventory()->GetLevel(b); };
    source.currentLevel = [] { return KestovaHelper2::GetLastPlayLevel(); };
    source.append = [](const std::string& b, int64_t n) { BoosterHelper::Inventory()->AppendBooser(b, n); };
    source.subscribe = [](InventoryHooks::Changed fn) {
        return BoosterHelper::onChanged.Subscribe(std::move(fn));
    };
    // Raises the same event that subscribe listens to, so listeners added through the hook also
    // hear changes announced through it.
    source.raiseChanged = [](const std::string& b, bool add) { BoosterHelper::onChanged.Invoke(b, add); };
    source.livesLabel = [](const RemainLabelTarget& label, std::function<void()> done) {
        ServerHeartHelper::Get().UpdateLabel(label, std::move(done));
    };
    source.tryUseInnerBooster = [](const std::string& b, engine::ui::Button* button,
                                   std::function<void()> then) {
        KestovaHelper::TryUseInnerBooster(b, button, std::move(then), 1);
    };
    // The reward popup's template carries no screen class of its own.
    PopupHooks::Get().rewardScene = [](const BoosterPackageConfig& package, std::function<void()> action,
                                       std::function<void()> record) -> BaseScene* {
        // When the popup opens, the package and both callbacks are left unused here, and the
        // caller receives the scene to work with.
        if (auto* scene = MySceneManager::GetDefault().Popup<RewardScene>(KestovaHelper2::kRewardScene,
                                                                          &SceneEffects::ColorFadeInEffect,
                                                                          &SceneEffects::ScaleFadeOutEffect))
            return scene;
        engine::LogError(std::string("No ") + KestovaHelper2::kRewardScene +
                         " to show a reward in; granted without it");
        // With no popup the reward must still arrive, so this branch does the work itself: record
        // runs first if it is set, then the grant is made and takes over action. The null result
        // tells the caller that there is no scene to fill.
        if (record) record();
        BoosterHelper::ShowBoostersEffect(package, std::move(action), true);
        return nullptr;
    };
    source.appendBoosterLock = [](engine::ui::Button& button, const std::string& b) {
        KestovaHelper2::AppendBoosterLock(button, b);
    };
}

}  // namespace kestova
