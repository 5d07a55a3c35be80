/*
 * Builds a small coffee shop from prefab text and checks what each placement shows: a locked look,
 * a decorated look, an icon or nothing. The saved theme of a placement and the themes of its
 * prerequisites decide this, so tests write them before Build, or write them later and ask for an
 * update. Looks are counted as CommoditySprite components under the placement, and captured log
 * warnings tell a broken config from an expected gap. The last test covers selection, which is
 * shared by all looks and shown through one glow material.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/MaterialSprite.h"
#include "meta/RoomScene.h"
#include "tests/meta/MetaFixture.h"

namespace kestova {
namespace {

using testing::PrefabNode;

// 1 is free to unlock; 2 needs 1; 3 has no locked look; 4 names a template that is missing; 5 has no
// locked template.
const char* kItems = R"({"Configs": [
    {"Id": 1, "Booster": "booster_coins", "Number": 10, "Group": 1, "Prepose": "",
     "Themes": [{"Id": "0", "Prefab": "locked.prefab"}, {"Id": "1", "Prefab": "one.prefab"}, {"Id": "2", "Prefab": "two.prefab"}]},
    {"Id": 2, "Booster": "booster_coins", "Number": 10, "Group": 1, "Prepose": "1",
     "Themes": [{"Id": "0", "Prefab": "locked.prefab"}, {"Id": "1", "Prefab": "one.prefab"}]},
    {"Id": 3, "Booster": "booster_coins", "Number": 10, "Group": 1, "Prepose": "",
     "Themes": [{"Id": "1", "Prefab": "one.prefab"}]},
    {"Id": 4, "Booster": "booster_coins", "Number": 10, "Group": 1, "Prepose": "",
     "Themes": [{"Id": "0", "Prefab": "locked.prefab"}, {"Id": "1", "Prefab": "gone.prefab"}]},
    {"Id": 5, "Booster": "booster_coins", "Number": 10, "Group": 1, "Prepose": "",
     "Themes": [{"Id": "0", "Prefab": "nothing.prefab"}, {"Id": "1", "Prefab": "one.prefab"}]}]})";

// A look carries the three parts the tests depend on: the sprite that is counted and selected, the
// image that receives the material and the outline that supplies the glow.
std::string Look(const std::string& name) {
    return PrefabNode(name, "", R"({"type": "CommoditySprite", "enabled": true, "fields": {}}, {"type": "Image", "enabled": true, "fields": {}},
                 {"type": "CommodityOutline", "enabled": true, "fields": {}})");
}

class PlacedLooksTest : public testing::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        std::string spots;
        for (const char* id : {"1", "2", "3", "4", "5"}) {
            if (!spots.empty()) spots += ",";
            // The placement id is the object's name, which is how the tests find it. Its anchor
            // sits on a child, so the icon exists even while no look does.
            spots += PrefabNode(id, "Material", "", PrefabNode("icon", "", R"({"type": "ContextMenuAnchor", "enabled": true, "fields": {}})"));
        }
        // Splits into "", "1", "", "2" and "". The empty pieces must not count as prerequisites
        // that can never be met.
        spots += "," + PrefabNode("rug", "", R"({"type": "ConditionSprite", "enabled": true, "fields": {"Prepose": ",1,,2,"}})");
        // The base SetUp has already loaded its own bundles. All of them are dropped so this
        // test's materials take over, which means the city list has to be loaded again as well.
        engine::AssetBundles::ResetForTests();
        LoadBundle("city.assetbundle", {{"cityconfig.asset", testing::kCity}});
        LoadBundle("coffee_shop.assetbundle",
                   {{"materialsconfig.asset", kItems},
                    {"roomdetail.prefab", PrefabNode("RoomDetail", "", R"({"type": "RoomSprite", "enabled": true, "fields": {}})", spots)},
                    {"locked.prefab", Look("locked")}, {"one.prefab", Look("one")}, {"two.prefab", Look("two")}});
    }
    // Puts together by hand the object tree the room screen expects, from background canvas
    // through scroll view to viewport, and calls OnStart itself. The details are read only after
    // two frames, and the result is dereferenced, so the room must have been built by then.
    RoomSprite& Build() {
        engine::GameObject& root = world_->world().CreateObject("RoomScene");
        scene = &root.AddComponent<RoomScene>();
        engine::GameObject& bg = world_->world().CreateObject("BackgroundCanvas", &root.transform());
        engine::GameObject& view = world_->world().CreateObject("Scroll View", &bg.transform());
        auto& scroll = view.AddComponent<engine::ui::ScrollRect>();
        scroll.viewport = engine::Handle<engine::ui::RectTransform>(
            world_->world().CreateObject("Viewport", &view.transform()).AddComponent<engine::ui::RectTransform>());
        scene->OnStart();
        world_->RunFrames(2);
        return *scene->roomDetails();
    }
    RoomScene* scene = nullptr;
};

TEST_F(PlacedLooksTest, EachPlacementShowsTheLookItsSavedThemeAndPrerequisitesCallFor) {
    // Placement 3 lists only theme "1", so the saved "9" matches nothing and the default look is
    // used. Because it counts as decorated, its icon stays hidden and no warning is logged.
    data().SetGroup2Value("theme", "coffee_shop", "3", "9");
    engine::ScopedLogCapture log;
    RoomSprite& room = Build();
    auto looksUnder = [&](const std::string& pid) {
        return room.transform().Find(pid)->gameObject().GetComponentsInChildren<CommoditySprite>(true).size();
    };
    EXPECT_EQ(looksUnder("1"), 1u) << "the locked look";
    EXPECT_EQ(looksUnder("2"), 0u) << "its prerequisite is not decorated";
    EXPECT_EQ(room.GetContextMenuAnchor("2")->iconShown(), false);
    EXPECT_EQ(room.GetContextMenuAnchor("1")->iconShown(), true);
    EXPECT_EQ(looksUnder("3"), 1u) << "an unknown saved look shows the default one";
    EXPECT_EQ(room.GetContextMenuAnchor("3")->iconShown(), false);
    // Its locked template is not in the bundle, so the placement stays empty although it has no
    // prerequisite.
    EXPECT_EQ(looksUnder("5"), 0u);
    EXPECT_FALSE(log.Contains("Theme config missing! placement=3"));
    // The rug needs 1 and 2 decorated.
    EXPECT_FALSE(room.transform().Find("rug")->gameObject().activeSelf());

    // Until now placement 4 showed its locked look and logged nothing. Saving theme "1" makes the
    // rebuild ask for the missing template.
    data().SetGroup2Value("theme", "coffee_shop", "4", "1");
    room.UpdateChild(*room.transform().Find("4"), std::nullopt, std::nullopt, false);
    EXPECT_TRUE(log.Contains("Prefab missing! placement=4, themeId=1, prefab=gone.prefab"));
    // The one warning is the one just provoked for placement 4, so neither 5 nor the unknown look
    // on 3 added any.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1) << "a missing locked look (5) is silent";
}

TEST_F(PlacedLooksTest, APlacementWithoutALockedLookWarnsAndStaysEmpty) {
    // Nothing is saved for placement 3 here, so it needs the locked theme "0", which its config
    // does not list. That is the difference from the saved "9" above, which falls back without a
    // warning.
    engine::ScopedLogCapture log;
    RoomSprite& room = Build();
    EXPECT_TRUE(log.Contains("Theme config missing! placement=3"));
    EXPECT_TRUE(room.transform().Find("3")->gameObject().GetComponentsInChildren<CommoditySprite>(true).empty());
}

TEST_F(PlacedLooksTest, TheLastPrerequisiteShowsTheIconAtOnceAndTheLockedLookOnRebuild) {
    RoomSprite& room = Build();
    data().SetGroup2Value("theme", "coffee_shop", "1", "1");
    // Refreshes icons only. Decorating 1 hides its own icon and meets the prerequisite of 2, whose
    // icon appears while its look is still absent.
    room.UpdateIconState();
    EXPECT_EQ(room.GetContextMenuAnchor("2")->iconShown(), true);
    EXPECT_EQ(room.GetContextMenuAnchor("1")->iconShown(), false);
    EXPECT_TRUE(room.transform().Find("2")->gameObject().GetComponentsInChildren<CommoditySprite>(true).empty());
    // The rebuild of this one placement is what brings in its locked look.
    room.UpdateChild(*room.transform().Find("2"), std::nullopt, std::nullopt, false);
    world_->RunFrames(1);
    EXPECT_EQ(room.transform().Find("2")->gameObject().GetComponentsInChildren<CommoditySprite>(true).size(), 1u);

    data().SetGroup2Value("theme", "coffee_shop", "2", "1");
    // Both prerequisites are now decorated, but the rug is switched on only when the conditions
    // are evaluated again.
    ConditionSprite::UpdateState();
    EXPECT_TRUE(room.transform().Find("rug")->gameObject().activeSelf()) << "empty pieces of its list change nothing";
}

TEST_F(PlacedLooksTest, SelectingALookGlowsItAndUnselectsTheOther) {
    data().SetGroup2Value("theme", "coffee_shop", "1", "1");
    data().SetGroup2Value("theme", "coffee_shop", "3", "1");
    RoomSprite& room = Build();
    // Takes the first look under a placement, so the placement must show one; that is why both
    // themes are saved before Build.
    auto lookAt = [&](const std::string& pid) {
        return room.transform().Find(pid)->gameObject().GetComponentsInChildren<CommoditySprite>(true).front();
    };
    CommoditySprite* first = lookAt("1");
    CommoditySprite* second = lookAt("3");
    first->Select(false);
    auto* image = first->gameObject().GetComponent<engine::ui::Image>();
    ASSERT_TRUE(image->material());
    EXPECT_EQ(image->material()->shaderName, CommodityOutline::kShader);
    EXPECT_EQ(image->material()->GetFloat("_Speed"), 3.5f);
    // At most one look is selected at a time: choosing the second must unselect the first and take
    // the glow off its image.
    second->Select(false);
    EXPECT_FALSE(first->selected());
    EXPECT_FALSE(image->material());
    EXPECT_EQ(CommoditySprite::SelectedItem(), second);
    // The glow material is made once and shared.
    EXPECT_EQ(second->gameObject().GetComponent<engine::ui::Image>()->material(), CommodityOutline::SharedGlow());
    CommoditySprite::UnSelectAll();
    EXPECT_EQ(CommoditySprite::SelectedItem(), nullptr);
}

}  // namespace
}  // namespace kestova
