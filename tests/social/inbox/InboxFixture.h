// Fixture of the inbox tests: the social fixture over the real test back-end, a small inventory and text
// table, a tween runner, and templates built in code by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundles.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameDataHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SceneCanvas.h"
#include "protocol/ProtoDataUtility.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/social/network/SocialTestSupport.h"
#include "tests/support/ChildPath.h"
#include "tests/support/JsonText.h"
#include "ui/MessageBoxScene.h"

namespace kestova {

// The boosters known to the inventory. A name not listed here, such as booster_gold in the bonus
// code test, serves as an unknown one.
inline const char* kInboxInventory = R"({"Configs": [
    {"booster": "booster_coins", "number": 100, "Level": 1},
    {"booster": "booster_life", "number": 5, "Level": 1},
    {"booster": "booster_shovel", "number": 0, "Level": 1}]})";

// Tests compare these texts literally, so changing one means changing its expectations too. The
// {0} takes the daily limit: with 5 it reads "At most 5 a day".
inline const char* kInboxTexts = R"({"btn_details": "Details", "btn_update": "Update", "btn_load_data": "Load",
    "btn_collect": "Collect", "btn_ok": "OK", "btn_report": "Report", "btn_watch": "Watch", "btn_open": "Open",
    "btn_view": "View", "btn_login": "Log in", "title_check_version": "Version",
    "message_no_new_version": "Up to date", "message_has_new_version": "New version",
    "inbox_facebook_home_title": "Our page", "inbox_facebook_login_title": "Sign in",
    "btn_help": "Help", "inbox_ask_title": "Asks", "inbox_ask_download_title": "Invites",
    "inbox_download_title": "Joined", "inbox_send_title": "Gifts", "facebook_send_gift": "A life for you",
    "facebook_thanks_for_invte": "Thanks", "facebook_ask_for_helper": "A life, please?",
    "message_heart_limit": "Lives full", "message_facebook_limit_gift": "At most {0} a day"})";

// Derived fixtures call this SetUp first and then add to builders. The map is searched at every
// instantiation, so entries added later are found as well.
class InboxTest : public SocialBackendFixture {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    using Builder = std::function<void(engine::GameObject&)>;

    // The bundles are held in a static instance, so they are reset here before loading and again
    // in TearDown; otherwise one test's content could reach the next.
    void SetUp() override {
        SocialBackendFixture::SetUp();
        engine::AssetBundles::ResetForTests();
        // Life_Max and FacebookLifeDailyMax are the two limits behind the expected numbers of the
        // gift tests.
        LoadBundle("config.assetbundle",
                   {{"boosterhelper.asset", kInboxInventory},
                    {"normalconfig.asset", R"({"Life_Max": 5, "DailyBonusLevel": 5, "FacebookLifeDailyMax": 5,
                                             "VideoRewardConfig": {"booster": "booster_coins", "number": 1500, "minute": 0},
                                             "DailyRewardsConfigs": [{"title": "", "icon": "", "boosters": [{"booster": "booster_shovel", "number": 1, "minute": 0}]}]})"}});
        // ApplicationName is what the dialog tests expect as the title of a request dialog.
        LoadBundle("android.assetbundle", {{"android/platformlocalconfig.asset",
                                            R"({"storeUrl": "https://store.example/kestova", "ApplicationName": "Kestova"})"}});
        LoadBundle("local.assetbundle", {{"normalregions/english.json", kInboxTexts}});
        // Bound to the world, so it is created after the base SetUp and released before the base
        // TearDown.
        runner_ = std::make_unique<engine::TweenRunner>(World());
        // A name without a builder gives null and is not recorded, while an empty builder gives a
        // bare object. The name is noted before the builder runs, so a prefab made inside another
        // is listed after it.
        PrefabSource::Install([this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
            auto found = builders.find(name);
            if (found == builders.end()) return nullptr;
            made.push_back(name);
            engine::GameObject& go = World().CreateObject(name, parent);
            if (found->second) found->second(go);
            return &go;
        });
        // The box looks its parts up by these paths. The nodes for buttons, top right and content
        // start out empty, and tests press a button as a child of the buttons node.
        builders[MessageBoxScene::kPrefab] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, MessageBoxScene::kTitle).AddComponent<engine::ui::Text>();
            Child(go, MessageBoxScene::kDesc).AddComponent<engine::ui::Text>();
            Child(go, MessageBoxScene::kButtons);
            Child(go, MessageBoxScene::kRightTop);
            Child(go, MessageBoxScene::kContent);
        };
        for (const char* button : {MessageBoxScene::kOk, MessageBoxScene::kClose, "inbox_green_btn", "inbox_watch_btn"}) {
            builders[button] = [this](engine::GameObject& go) {
                go.AddComponent<engine::ui::Button>();
                Child(go, "label").AddComponent<engine::ui::Text>();
            };
        }
        // These only need to exist for the code that asks for them, so bare objects will do.
        builders["receive_booster_ui"] = {};
        builders["booster_fly_ui"] = {};
        builders["fx_bushu.prefab"] = {};
        builders["fx_huojian_bloom.prefab"] = {};
    }
    void TearDown() override {
        // The installed source captures this fixture, so it has to be removed before the fixture
        // is gone.
        PrefabSource::Install(nullptr);
        runner_.reset();
        SocialBackendFixture::TearDown();
        engine::AssetBundles::ResetForTests();
    }

    void LoadBundle(const std::string& name, const testing::Files& files) {
        engine::AssetBundles::Instance().LoadFromMemory(testing::BundleBytes(name, files), name);
    }
    engine::GameObject& Child(engine::GameObject& parent, const std::string& path) {
        return testing::ChildAt(World(), parent, path);
    }
    // The markers let a failed comparison tell a missing child from one that has no Text.
    static std::string TextOf(engine::Transform* t) {
        if (!t) return "<missing>";
        auto* text = t->gameObject().GetComponent<engine::ui::Text>();
        return text ? text->text() : "<no text>";
    }
    // Advances simulated time in frames of a sixtieth of a second, so three seconds are about 180
    // frames.
    void Run(double seconds) { world_.RunSeconds(seconds, kDt); }

    // Requests that can't be decoded as T are left out, so the result may be shorter than the
    // number received on the path.
    template <class T>
    std::vector<T> Requests(const std::string& path) {
        std::vector<T> out;
        for (const auto& r : server_.ReceivedOn(path)) {
            const std::vector<std::uint8_t> bytes(r.args.begin(), r.args.end());
            if (auto decoded = Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(std::span<const std::uint8_t>(bytes)))
                out.push_back(*decoded);
        }
        return out;
    }
    // Reads the stored text and not the values in memory, so a change shows up here only once it
    // has been saved.
    nlohmann::json OnDisk() { return testing::ParseJson(store_->GetString(GameDataHelper::_playData)); }

    std::map<std::string, Builder> builders;
    // Names in the order of creation, gathered over the whole test unless the test clears them.
    std::vector<std::string> made;
    std::unique_ptr<engine::TweenRunner> runner_;
};

}  // namespace kestova
