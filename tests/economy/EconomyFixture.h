// Fixture of the economy tests: a headless world on a manual clock, an in-memory store and a small inventory.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/ServerHeartHelper.h"
#include "economy/StoreScene.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "framework/BaseScene.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/HandSystemHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SavedValue.h"
#include "framework/SceneCanvas.h"
#include "framework/WindowSizeHelper.h"
#include "framework/backend/MySystemHelper.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/support/ChildPath.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/JsonText.h"

namespace kestova::testing {

// Tests build on these starting amounts: the coin total of the daily bonus ladder, for one, counts
// the 100 coins in.
inline const char* kInventoryAsset = R"({"Configs": [
    {"booster": "booster_coins", "number": 100, "Level": 1},
    {"booster": "booster_money", "number": 0, "Level": 1},
    {"booster": "booster_life", "number": 5, "Level": 1},
    {"booster": "booster_shovel", "number": 2, "Level": 8},
    {"booster": "booster_gloves", "number": 0, "Level": 3},
    {"booster": "booster_paint_roll", "number": 1, "Level": 4}]})";

inline const char* kNormalAsset = R"({"Life_Max": 5, "Life_Minutes": 30, "Life_Money": 90})";

// Saved and Store work on the live game data, while OnDisk parses the text last written to the
// store, so a value that is set but not yet saved shows up in Saved and not in OnDisk. Comparing
// the two tells whether a change was really saved.
class EconomyTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        world_ = std::make_unique<HeadlessWorld>();
        auto store = std::make_unique<MemoryKeyValueStore>();
        // Taken before the move, which leaves the local pointer empty.
        store_ = store.get();
        PlayerPrefsHelper::SetStore(std::move(store));
        LoadBundle("config.assetbundle", {{"boosterhelper.asset", kInventoryAsset}, {"normalconfig.asset", kNormalAsset}});
    }
    void TearDown() override {
        // The singletons go while the world still exists, since they may refer to it; the world
        // follows, and the base's assets come last, the reverse of SetUp.
        SingletonRegistry::ResetAll();
        world_.reset();
        AssetTest::TearDown();
    }

    std::shared_ptr<const BoosterHelper> inventory() { return BoosterHelper::Inventory(); }
    GameDataHelper& data() { return GameDataHelper::Get(); }
    // A missing entry comes back as a null Json, so a test can tell "never stored" from a stored
    // zero.
    nlohmann::json Saved(const std::string& booster, const std::string& key) {
        return data().GetGroup2Value("pack", booster, key, nlohmann::json());
    }
    // Writes the raw value past BoosterHelper, so a test can set up any stored state, including
    // one the game would not reach by itself.
    void Store(const std::string& booster, const std::string& key, nlohmann::json value) {
        data().SetGroup2Value("pack", booster, key, std::move(value));
    }
    engine::DateTime Now() { return MySystemHelper::Now(); }
    // The saved game on disk, as the next start would read it.
    nlohmann::json OnDisk() { return testing::ParseJson(store_->GetString(GameDataHelper::_playData)); }
    // A new start of the game on the same disk, the device clock moved by `clockMove`.
    void Restart(engine::TimeSpan clockMove = {}) {
        // The store and the world stay as they are; only the two cached helpers are dropped, and
        // their next use builds them again at the moved time. Changes that were not saved before
        // the call are lost, as they would be in a killed run.
        world_->clock().Advance(clockMove);
        MySystemHelper::Dispose();
        GameDataHelper::Dispose();
    }
    double FreeMinutes(const std::string& booster) { return inventory()->GetBoosterFreeTime(booster).TotalMinutes(); }

    std::unique_ptr<HeadlessWorld> world_;
    // Borrowed: PlayerPrefsHelper owns the store, so the pointer is of use only until another
    // store is set.
    MemoryKeyValueStore* store_ = nullptr;
};

// With tweens and templates made in code, by name.
class EconomyScreensTest : public EconomyTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    using Builder = std::function<void(engine::GameObject&)>;

    void SetUp() override {
        EconomyTest::SetUp();
        runner_ = std::make_unique<engine::TweenRunner>(world_->world());
        // An empty function stands for a known template without content, which yields a bare
        // object. A name that is not in the map yields null instead.
        builders["fx_bushu.prefab"] = {};
        builders["fx_huojian_bloom.prefab"] = {};
        // The map is searched at each request, so a test may add or replace templates after SetUp,
        // as long as it does so before the screen is opened.
        PrefabSource::Install([this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
            auto found = builders.find(name);
            if (found == builders.end()) return nullptr;
            // Noted before the builder runs and only for known names, so a template stands ahead
            // of those requested while it is being built.
            made.push_back(name);
            engine::GameObject& go = world_->world().CreateObject(name, parent);
            // Calling an empty std::function throws, hence the check.
            if (found->second) found->second(go);
            return &go;
        });
    }
    void TearDown() override {
        // The installed function captures this fixture and creates objects in its world, so it is
        // removed first. The tween runner was built on the world and has to go before the base
        // destroys it.
        PrefabSource::Install(nullptr);
        runner_.reset();
        EconomyTest::TearDown();
    }
    engine::GameObject& Child(engine::GameObject& parent, const std::string& path) {
        return testing::ChildAt(world_->world(), parent, path);
    }
    // A bare screen object with a scene component.
    template <class T = BaseScene>
    T& BareScreen(const std::string& name) {
        // Goes past PrefabSource, so the name needs no builder and does not appear in made.
        return world_->world().CreateObject(name).AddComponent<T>();
    }
    // Advances the world in frames of kDt instead of one jump, so that work spread over frames
    // gets its turns.
    void Run(double seconds) { world_->RunSeconds(seconds, kDt); }
    // The store's template with its areas and its close button (`storeClose`).
    void AddStoreTemplate() {
        builders[StoreScene::kPrefab] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, "Root");
            const std::string content = "Canvas/CommonPopup/Scroll View/Viewport/Content";
            Child(go, content + "/big");
            Child(go, content + "/small/more_btn/icon").AddComponent<engine::ui::Button>();
            // Set when the template is built, not when it is registered: the pointer is null until
            // the store first opens, and each later opening moves it to the new button.
            storeClose = &Child(go, "Canvas/CommonPopup/Close").AddComponent<engine::ui::Button>();
            Child(go, "Canvas/CommonPopup/Money");
            Child(go, "Canvas/CommonPopup/title");
        };
    }
    // The store on top of the default screens, if it is there.
    StoreScene* TopStore() { return dynamic_cast<StoreScene*>(MySceneManager::GetDefault().GetTopScene()); }
    // Input locks held now, for taps and the back key alike.
    size_t InputLocks() {
        const size_t back = EscapeInputHelper::Get().busyKeys().size();
        // Only the sizes of the two lists are compared. A mismatch fails the test but lets it go
        // on with the back key's count.
        EXPECT_EQ(HandSystemHelper::Get().busys.size(), back) << "taps and the back key lock together";
        return back;
    }

    std::map<std::string, Builder> builders;
    // Grows through the whole test, so clear it before the step whose templates are to be checked.
    std::vector<std::string> made;
    engine::ui::Button* storeClose = nullptr;
    std::unique_ptr<engine::TweenRunner> runner_;
};

}  // namespace kestova::testing
