// Fixture of the room tests: a headless world, an in-memory store and small rooms in memory bundles.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MetaWiring.h"
#include "engine/tween/TweenRunner.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "meta/RoomScene.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/JsonText.h"

namespace kestova::testing {

// Two town rooms after the default one; placements 1 and 2 of the coffee shop are paid in coins.
// One object of a prefab's text, with its components and children as text.
inline std::string PrefabNode(const std::string& name, const std::string& tag, const std::string& components,
                              const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "active": true, "layer": 0, "tag": ")" + tag +
           R"(", "transform": {"position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1]}, "components": [)" +
           components + R"(], "children": [)" + children + "]}";
}

inline const char* kCity = R"({"Rooms": [
    {"id": "coffee_shop", "group": "town", "thumbnail": "coffee_shop_thumbnail.assetbundle",
     "details": ["coffee_shop.assetbundle"], "version": ""},
    {"id": "bakery", "group": "town", "thumbnail": "bakery_thumbnail.assetbundle",
     "details": ["bakery.assetbundle"], "version": ""},
    {"id": "garden", "group": "town", "thumbnail": "garden_thumbnail.assetbundle",
     "details": ["garden.assetbundle"], "version": ""}]})";

inline const char* kMaterials = R"({"Configs": [
    {"Id": 1, "Name": "sofa", "Booster": "booster_coins", "Number": 150, "Group": 1, "Prepose": "",
     "Themes": [{"Id": "0", "Prefab": "sofa_0.prefab"}, {"Id": "1", "Prefab": "sofa_1.prefab"}]},
    {"Id": 2, "Name": "lamp", "Booster": "booster_coins", "Number": 50, "Group": 1, "Prepose": "1",
     "Themes": [{"Id": "0", "Prefab": "lamp_0.prefab"}, {"Id": "1", "Prefab": "lamp_1.prefab"}]},
    {"Id": 3, "Name": "plant", "Booster": "booster_money", "Number": 0, "Group": 2, "Prepose": "",
     "Themes": [{"Id": "1", "Prefab": "plant_1.prefab"}]}]})";

class MetaTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        RoomScene::ResetForTests();
        world_ = std::make_unique<HeadlessWorld>();
        auto store = std::make_unique<MemoryKeyValueStore>();
        store_ = store.get();
        PlayerPrefsHelper::SetStore(std::move(store));
        LoadBundle("city.assetbundle", {{"cityconfig.asset", kCity}});
        LoadBundle("coffee_shop.assetbundle", {{"materialsconfig.asset", kMaterials}});
        InstallMeta();
    }
    void TearDown() override {
        RoomScene::ResetForTests();
        SingletonRegistry::ResetAll();
        world_.reset();
        AssetTest::TearDown();
    }
    GameDataHelper& data() { return GameDataHelper::Get(); }
    // The saved game replaced by `text`, as a start of the game would read it.
    void Saved(const std::string& text) {
        store_->SetString(GameDataHelper::_playData, text);
        GameDataHelper::Dispose();
    }
    nlohmann::json OnDisk() {
        const std::string text = store_->GetString(GameDataHelper::_playData);
        return text.empty() ? nlohmann::json::object() : testing::ParseJson(text);
    }

    std::unique_ptr<HeadlessWorld> world_;
    MemoryKeyValueStore* store_ = nullptr;
};

}  // namespace kestova::testing
