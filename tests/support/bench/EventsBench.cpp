/*
 * Fills the start screen's events corner and wires what its buttons do. StartEvents packs and
 * loads the art bundle, installs the events and starts the adverts; OpenStandInScreens calls it
 * before AddEventsBench, so that this is in place when the strip's prefabs are created. The button
 * actions share two things: the saved event values, which Introduce changes, and the default scene
 * stack, on which the popups open. The two event buttons then refresh the strips, so that they
 * show an event introduced a moment before.
 */
#include "tests/support/bench/EventsBench.h"

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AdvertView.h"
#include "app/EventsWiring.h"
#include "app/InterfaceRect.h"
#include "economy/ActivityCollectHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/DailyBonus.h"
#include "economy/DailyBonusScene.h"
#include "economy/EventGroups.h"
#include "economy/EventScenes.h"
#include "economy/GoogleAdHelper.h"
#include "economy/KestovaVideoHelper.h"
#include "economy/VersionRewardScene.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/EventButtons.h"

namespace kestova::app {

namespace {

std::string Text(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key);
}

// The event buttons call this last, once Introduce has written the values that the strips are to
// show.
void Refresh(engine::World& world) {
    for (auto* strip : world.FindAll<ActivityBehaveUI>(true)) strip->UpdateUI();
}

// The bench introduces an event in this cycle whatever the level gate, as a tester would.
void Introduce(const std::string& id, bool collect) {
    // No id means there is no event to write for; going on would write the values under an empty
    // group name.
    if (id.empty()) return;
    auto& data = GameDataHelper::Get();
    // An event that already shows keeps its progress: a second tap leaves here, before _Number is
    // put back to 0 and before the save.
    if (SavedValue::ToBool(data.GetGroupValue(id, "_Showing", false))) return;
    EventGroups::Write(id, "_Showing", true);
    EventGroups::Write(id, "_Number", 0);
    // The collect button passes true; for the win streak _Enable is left as it stands.
    if (collect) EventGroups::Write(id, "_Enable", true);
    data.Save();
}

// The reward days decide what the scene is started with. Zero or less gives a toast and no scene.
// Exactly one continues the row: with Rowday() at 3, OnStart gets 4. A larger number starts the
// row again with 1.
void OpenDailyBonus() {
    const int days = KestovaHelper3::RowdayRewardDays();
    if (days <= 0) {
        MemoryStringExtensions::showAsToast("Claimed today: come back tomorrow");
        return;
    }
    // Whatever the level gate, as the room entry would offer it.
    if (auto* scene = MySceneManager::GetDefault().Popup<DailyBonusScene>(KestovaHelper3::kDailyBonusScene,
                                                                          &SceneEffects::ScaleFadeInEffect))
        scene->OnStart(days == 1 ? KestovaHelper3::Rowday() + 1 : 1);
}

void OpenVersionReward() {
    // A true result ends the tap here, so the update prompt opens only when there was no bonus to
    // show.
    if (KestovaHelper3::ShowVersionBonus()) return;
    // Nothing to collect on this install: the update prompt with every version's news.
    auto config = PlatformNormalConfig::GetPlatformOrDefault();
    auto* scene = MySceneManager::GetDefault().Popup<VersionRewardScene>(KestovaHelper3::kVersionRewardScene,
                                                                         &SceneEffects::ScaleFadeInEffect,
                                                                         &SceneEffects::ScaleFadeOutEffect);
    if (scene)
        scene->OnStart(LocalizationHelper::Get("version")->GetString("title_update_version"),
                       config->GetUpdateVersionString("0.0.0"), Text("btn_update"), config->storeUrl, false,
                       {});
}

// The tap is reported at once, but the second report and the boosters wait for the advert's
// callback.
void WatchInboxVideo() {
    KestovaVideoHelper::UploadAnalytics("inbox_video_btn_onclick");
    KestovaVideoHelper::ShowInboxVideoAd([](bool watched) {
        // An advert left early gives neither the second report nor the boosters.
        if (!watched) return;
        KestovaVideoHelper::UploadAnalytics("inbox_video_btn_watch");
        auto normal = NormalConfig::GetDefault();
        if (normal) BoosterHelper::ShowBoosters(normal->VideoRewardConfig, {});
    });
}

}  // namespace

void StartEvents(const std::filesystem::path& contentDir) {
    const auto folder = contentDir / "bundles" / "events";
    // The start screen can be opened again through the hook set in AddSocialBench, which runs this
    // function once more; the check by name keeps the bundle from being packed and loaded twice.
    if (!engine::AssetBundles::Instance().Find("events.assetbundle")) {
        if (auto entries = engine::CollectBundleEntries(folder)) {
            if (auto bytes = engine::WriteBundle("events.assetbundle", std::move(*entries)))
                engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), "events.assetbundle");
        } else {
            // A folder that can't be read is logged and the start goes on without the art.
            engine::LogError("No bundle sources under " + folder.string());
        }
    }
    InstallEvents();
    auto& ads = GoogleAdHelper::Get();
    // In the window the viewer closes the advert.
    ads.provider().rewardedVideo().script.show = engine::AdScript::Show::ByViewer;
    // Guarded for the same reason as the bundle: a second start finds the provider initialised.
    if (!ads.provider().initialized()) ads.Initialize();
}

void AddEventsBench(engine::World& world, engine::GameObject& root) {
    // A prefab that can't be created is left out and the rest of the bench is still built; the
    // offline mark below follows the same rule.
    if (engine::GameObject* strip = PrefabSource::Create("activity_behave_ui.prefab", &root.transform())) {
        strip->transform().SetLocalPosition({-440, 520, 0});
        strip->transform().SetLocalScale({0.55f, 0.55f, 1});
    }
    if (engine::GameObject* offline = PrefabSource::Create("connect_server_ui.prefab", &root.transform()))
        offline->transform().SetLocalPosition({330, 700, 0});
    root.AddComponent<AdvertView>();

    // The listeners run long after this function has returned and hold this pointer, so the world
    // must outlive the buttons.
    engine::World* w = &world;
    struct Entry {
        const char* label;
        std::function<void()> run;
    };
    const std::vector<Entry> entries{
        {"Daily bonus", OpenDailyBonus},
        {"Win streak",
         [w] {
             // The event is marked as showing before its popup opens, and the strips are refreshed
             // after both.
             Introduce(ContinueWinRunningHelper::GetId(), false);
             MySceneManager::GetDefault().Popup<ContinueWinScene>(ContinueWinRunningHelper::kScene,
                                                                  &SceneEffects::ScaleFadeInEffect,
                                                                  &SceneEffects::ScaleFadeOutEffect);
             Refresh(*w);
         }},
        {"Collect",
         [w] {
             Introduce(ActivityCollectHelper::GetId(), true);
             ActivityCollectHelper::ShowScene();
             Refresh(*w);
         }},
        {"Version", OpenVersionReward},
        {"Video", WatchInboxVideo},
    };
    engine::GameObject& bench = Rect(world, root, "EventsBench", {0, -525}, {1040, 90});
    for (size_t i = 0; i < entries.size(); ++i) {
        // The five buttons are centred on the bench: x runs -416, -208, 0, 208, 416. A step of 208
        // with a width of 196 leaves gaps of 12, and the outer edges at 514 stay inside the
        // bench's half width of 520. A sixth entry needs a smaller step.
        engine::GameObject& go =
            Rect(world, bench, entries[i].label, {-416.0f + 208.0f * float(i), 0}, {196, 84});
        go.AddComponent<engine::ui::Image>().SetColor({0.55f, 0.3f, 0.7f, 1});
        auto& button = go.AddComponent<engine::ui::Button>();
        auto& label = Rect(world, go, "Label", {0, 0}, {0, 0}, true).AddComponent<engine::ui::Text>();
        label.SetText(entries[i].label);
        label.fontSize = 30;
        label.alignment = engine::ui::TextAnchor::MiddleCenter;
        label.SetColor({1, 1, 1, 1});
        // The label covers the whole button, so it is kept out of hit tests and the tap lands on
        // the button's own image.
        label.raycastTarget = false;
        button.onClick().AddListener(entries[i].run);
    }
}

}  // namespace kestova::app
