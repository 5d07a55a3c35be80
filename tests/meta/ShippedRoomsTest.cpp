/*
 * Checks the shipped content against what the code looks up in it: each room's pieces, looks,
 * icons, prices and places, and the object paths of the screens. The fixture loads the room
 * content into an empty world, and Make turns a template into live objects there. Room lookups go
 * through the saved last room, so the first test switches it for each room in turn. Both tests
 * also count logged errors, so a problem that is only logged fails them too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/tween/TweenRunner.h"
#include "framework/KeyValueStore.h"
#include "framework/LocalizationHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/TransformExtension.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/MaterialSprite.h"
#include "meta/MetaContent.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/support/HeadlessWorld.h"
#include "ui/UiCamera.h"

namespace kestova {
namespace {

// The rooms, screens and town list as shipped in the content folder.
class ShippedRoomsTest : public testing::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        world_ = std::make_unique<testing::HeadlessWorld>();
        tweens_ = std::make_unique<engine::TweenRunner>(world_->world());
        // The UI camera is set up here by hand, because this fixture does not run the toolkit's
        // set-up.
        UiCamera::Ensure(world_->world());
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        const char* source = std::getenv("KESTOVA_SOURCE_DIR");
        // Checked before use, since a path must not be built from a null pointer.
        ASSERT_TRUE(source);
        content = std::filesystem::path(source) / "content";
        ASSERT_TRUE(LoadRoomContent(content));
    }
    void TearDown() override {
        // Clears the room's static state while the world still exists; the tween runner then goes
        // before the world it was built on.
        RoomScene::ResetForTests();
        tweens_.reset();
        world_.reset();
        AssetTest::TearDown();
    }
    // Creates the named template's objects in the test's world. With no bundles given the name
    // alone is looked up, otherwise it is looked up in those bundles. Returns null when there is
    // no such asset or it holds no template, so callers check the result first.
    engine::GameObject* Make(const std::string& name, const std::vector<std::string>& bundles = {}) {
        auto asset = bundles.empty() ? LoaderHelper::Get().GetAsset<engine::TemplateAsset>(name)
                                     : LoaderHelper::Get().GetAsset<engine::TemplateAsset>(bundles, name);
        auto tree = asset ? asset->GetTemplate() : nullptr;
        return tree ? &engine::Instantiate(world_->world(), *tree) : nullptr;
    }
    std::filesystem::path content;
    std::unique_ptr<testing::HeadlessWorld> world_;
    // The counters' remaining-time labels tick on tweens.
    std::unique_ptr<engine::TweenRunner> tweens_;
};

TEST_F(ShippedRoomsTest, EveryRoomHoldsItsLooksIconsAndPlacements) {
    // Opened before the first lookup, so that errors logged by the lookups themselves are counted
    // at the end.
    engine::ScopedLogCapture log;
    auto names = LocalizationHelper::Get("RoomsRegions");
    const auto town = DecorationHelper::TownRooms();
    ASSERT_EQ(town.size(), 2u);
    EXPECT_EQ(town[0].id, "coffee_shop");
    std::vector<std::string> rooms;
    for (const auto& room : town) rooms.push_back(room.id);
    // The apartment is not among the town rooms, so it is added by hand; three rooms are checked
    // in all.
    rooms.push_back("room_apartment");
    for (const auto& id : rooms) {
        SCOPED_TRACE(id);
        // Must come first in the loop: the materials, the room config and GetRoomAsset take no
        // room id and answer for the last played room.
        DecorationHelper::SetLastPlayRoomId(id);
        if (id != "room_apartment") {
            // A name that comes back equal to its key counts as untranslated.
            EXPECT_NE(names->GetString(id), id);
            EXPECT_TRUE(KestovaHelper2::GetRoomAsset<engine::TextAsset>("StoryConfig.json"));
        }
        auto materials = DecorationHelper::Materials();
        ASSERT_TRUE(materials);
        EXPECT_TRUE(KestovaHelper2::GetRoomAsset<engine::TextureAsset>("details/background.png"));
        engine::GameObject* detail =
            Make("RoomDetail.prefab", DecorationHelper::GetLastPlayRoomConfig()->details_v2());
        ASSERT_TRUE(detail);
        // Kept as text, because the prerequisites below are cut out of a string.
        std::set<std::string> ids;
        for (const auto& item : materials->Configs) ids.insert(std::to_string(item.Id));
        int conditions = 0;
        // Looks at the direct children only: a town room has one ConditionSprite, the apartment
        // none.
        for (auto* child : detail->transform().children())
            if (child->gameObject().GetComponent<ConditionSprite>()) ++conditions;
        EXPECT_EQ(conditions, id == "room_apartment" ? 0 : 1);
        int total = 0;
        for (const auto& item : materials->Configs) {
            const std::string pid = std::to_string(item.Id);
            SCOPED_TRACE(pid);
            total += item.Number;
            // The price is the piece's weight in the room's progress: a free piece would leave the bar still.
            EXPECT_GT(item.Number, 0);
            ASSERT_TRUE(item.LockedTheme());
            ASSERT_TRUE(item.DefaultTheme());
            EXPECT_GE(item.UnlockedThemes().size(), 3u);
            EXPECT_NE(names->GetString(item.Name), item.Name);
            // Each look needs a template that loads; look "0" is the one that needs no icon.
            for (const auto& theme : item.Themes) {
                auto look = KestovaHelper2::GetRoomAsset<engine::TemplateAsset>(theme.Prefab);
                ASSERT_TRUE(look && look->GetTemplate()) << theme.Prefab;
                if (theme.Id != "0") {
                    EXPECT_TRUE(KestovaHelper2::GetRoomAsset<engine::TextureAsset>(theme.Icon)) << theme.Icon;
                }
            }
            const std::string& before = item.Prepose;
            // Splits the comma-separated prerequisites and checks that each is a piece of this
            // room. For "11,12" the first pass cuts "11" and moves to position 3; the second finds
            // no comma, takes the rest, "12", and stops. An empty string skips the loop. A
            // trailing comma gives an empty id, which fails, because `at` may equal the size.
            for (size_t at = 0; !before.empty() && at <= before.size();) {
                const size_t comma = before.find(',', at);
                EXPECT_TRUE(ids.count(before.substr(at, comma - at))) << before;
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            // The room's template must hold a child named after the piece's id, tagged "Material"
            // and with an icon below it; a piece without one would have no place in the room.
            engine::Transform* spot = detail->transform().Find(pid);
            ASSERT_TRUE(spot);
            EXPECT_TRUE(spot->gameObject().CompareTag("Material"));
            EXPECT_TRUE(TransformExtension::FindPath(*spot, "icon"));
        }
        if (id != "room_apartment") {
            // About 25 levels of 50 coins each.
            EXPECT_LE(total, 1300);
            // At 50 coins a level, 1000 to 1300 coins are 20 to 26 levels, and 25 levels give
            // 1250.
            EXPECT_GE(total, 1000);
        }
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ShippedRoomsTest, TheScreensHoldEveryPathTheCodeAddresses) {
    engine::ScopedLogCapture log;
    engine::GameObject* room = Make(KestovaHelper::kRoomScene);
    ASSERT_TRUE(room);
    auto* scene = room->GetComponent<RoomScene>();
    ASSERT_TRUE(scene);
    // Starts with the paths the scene itself lists, so a path added there is checked here without
    // a change; the ones below are added by hand.
    std::vector<std::string> paths = scene->GetPrefabs();
    for (const char* more :
         {"BackgroundCanvas/Scroll View/Viewport",
          "FrontCanvas/Background/RightTop/ProgressBar/Image/Text",
          "FrontCanvas/Background/RightTop/ProgressBar/pointer",
          "FrontCanvas/Background/ContextMenu/Content/Switch/Save",
          "FrontCanvas/Background/ContextMenu/Content/Switch/Cancel",
          "FrontCanvas/Background/ContextMenu/Content/Switch/Items",
          "FrontCanvas/Background/ContextMenu/Content/Unlock/Title",
          "FrontCanvas/Background/ContextMenu/Content/Unlock/Price",
          "FrontCanvas/Background/ContextMenu/Content/Unlock/CoinPosition",
          "FrontCanvas/Background/RightBottom/start_btn/Text",
          "FrontCanvas/Background/LeftTop/Life/remianLabel",
          "FrontCanvas/Background/LeftTop_Static/Coins/icon",
          "FrontCanvas/Background/LeftTop_Static/Life/icon",
          "FrontCanvas/Background/LeftTop_Static/Money/icon",
          "FrontCanvas/Background/RightBottom_Static/start_btn",
          "FrontCanvas/Background/RightLayouts/EmailButtonUI/InboxNumberUI/background/number",
          "FrontCanvas/SafeArea/Top",
          "FrontCanvas/SafeArea/Left",
          "FrontCanvas/SafeArea/LeftBottom",
          "FrontCanvas/SafeArea/Right"})
        paths.push_back(more);
    // EXPECT and not ASSERT, so that one run names all the paths that fail.
    for (const auto& path : paths) EXPECT_TRUE(TransformExtension::FindPath(room->transform(), path)) << path;

    engine::GameObject* lobby = Make(KestovaHelper::kLobbyScene);
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(lobby->GetComponent<LobbyScene>());
    EXPECT_TRUE(TransformExtension::FindPath(lobby->transform(), LobbyScene::kBack));
    engine::Transform* strip = TransformExtension::FindPath(lobby->transform(), LobbyScene::kStrip);
    ASSERT_TRUE(strip);
    // The strip has twelve places, room_1 to room_12, more than the two town rooms fill.
    for (int n = 1; n <= 12; ++n) EXPECT_TRUE(strip->Find("room_" + std::to_string(n))) << n;

    engine::GameObject* item = Make("context_menu_item.prefab");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->transform().Find("Selected"));
    EXPECT_TRUE(item->transform().Find("Icon"));
    // The three card names are the same for every room, so the room's own thumbnail bundle is
    // passed to pick the right ones.
    for (const auto& town : DecorationHelper::TownRooms())
        for (const char* card :
             {"thumbnail_lock.prefab", "thumbnail_unlock.prefab", "thumbnail_completed.prefab"})
            EXPECT_TRUE(Make(card, {town.thumbnail})) << town.thumbnail << " " << card;
    // Checked last, to cover the errors logged while all the templates above were created.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace kestova
