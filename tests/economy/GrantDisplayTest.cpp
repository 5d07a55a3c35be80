/*
 * Checks how granted packages are counted, saved and shown. A grant changes the inventory and
 * saves once before anything moves; then icons fly to their targets with the change events held
 * back, or, with a level screen joined, the events are raised at once. The caller's action runs
 * last. Fixture tests step a world with Run and fill prefabs through the builders map, while the
 * last test uses a child process to prove that the save does not wait for the box to close.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "economy/OpenScreens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/GrayLayerHook.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformKeyValueStore.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/support/TempFolder.h"
#include "ui/BoosterNumberUI.h"
#include "ui/MessageBoxScene.h"
#include "ui/NumberUI.h"
#include "ui/UIEffectHelper.h"

namespace kestova {
namespace {

using Json = nlohmann::json;
using testing::EconomyScreensTest;

// An item is name, count and free minutes, so {"booster_shovel", 0, 30} grants no shovel but half
// an hour of free use.
BoosterPackageConfig Package(std::vector<BoosterConfig> items) { return {"", "", std::move(items)}; }

class GrantDisplayTest : public EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        builders["booster_fly_ui"] = {};
        sub_ = BoosterHelper::onChanged.Subscribe([this](const std::string& b, bool add) {
            // An entry is name, sign and time in hundredths of a second, rounded by adding 0.5: a
            // gain of coins at 0.25 s reads booster_coins+@25.
            changes.push_back(b + (add ? "+" : "-") + "@" + std::to_string(int(world_->time().time * 100 + 0.5)));
        });
    }
    // Looks only at direct children of the effect root and keeps their order, which the position
    // checks rely on; a landed icon is no longer found.
    std::vector<engine::Transform*> Icons() {
        std::vector<engine::Transform*> out;
        for (auto* c : UIEffectHelper::Get().root().children())
            if (c->gameObject().name() == "booster_fly_ui") out.push_back(c);
        return out;
    }
    std::vector<std::string> changes;
    // Declared after changes, so it is destroyed first and the list its callback writes to
    // outlives it.
    engine::Subscription sub_;
};

TEST_F(GrantDisplayTest, IconsStartInACentredRowAndFlyHomeBeforeTheAction) {
    // A fresh coin count is 100, so it is set to 0 to make the 10 read below the grant alone.
    // Setting a count raises no change, as the empty list below shows.
    inventory()->SetBooser("booster_coins", 0);
    bool done = false;
    BoosterHelper::ShowBoostersEffect(
        Package({{"booster_coins", 10, 0}, {"booster_money", 5, 0}, {"booster_shovel", 1, 0}}), [&] { done = true; },
        true);
    const auto icons = Icons();
    ASSERT_EQ(icons.size(), 3u);
    // Icons stand 150 apart around x = 0, at (i - (n - 1) / 2) * 150: three give -150, 0 and 150.
    EXPECT_FLOAT_EQ(icons[0]->localPosition().x, -150);
    EXPECT_FLOAT_EQ(icons[1]->localPosition().x, 0);
    EXPECT_FLOAT_EQ(icons[2]->localPosition().x, 150);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 10) << "granted first";
    EXPECT_EQ(store_->saves(), 1) << "and saved at once";
    EXPECT_EQ(InputLocks(), 1u) << "input waits for the flight";
    EXPECT_TRUE(changes.empty());

    // The shovel flies farthest (to the start button's corner): it arrives last.
    const auto target = BoosterHelper::GetBoosterEndPosition("booster_shovel");
    const double d = std::hypot(target.x - 150, target.y);
    // A flight takes 0.7 s plus a millisecond per unit of distance, so 1000 units need 1.7 s; two
    // extra steps absorb frame rounding. The action follows within half a second of the last
    // landing.
    Run(d * 0.001 + 0.7 + 2 * kDt);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_TRUE(Icons().empty());
    EXPECT_FALSE(done);
    Run(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(InputLocks(), 0u);
}

TEST_F(GrantDisplayTest, WithALevelScreenUpChangesAreRaisedAtOnceAndTheActionFollowsHalfASecondLater) {
    OpenScreens::Get().Join(ScreenKind::LevelScreen, BareScreen("PlayScene"));
    bool done = false;
    BoosterHelper::ShowBoostersEffect(Package({{"booster_coins", 10, 0}, {"booster_shovel", 2, 0}}),
                                      [&] { done = true; }, true);
    EXPECT_EQ(changes, (std::vector<std::string>{"booster_coins+@0", "booster_shovel+@0"}));
    EXPECT_TRUE(Icons().empty());
    EXPECT_EQ(store_->saves(), 1);
    EXPECT_EQ(OnDisk()["pack"]["booster_shovel"]["index"], Json(4.0));
    Run(0.5 - 2 * kDt);
    EXPECT_FALSE(done);
    // The two runs end one step past half a second, bracketing the delay.
    Run(3 * kDt);
    EXPECT_TRUE(done);
}

TEST_F(GrantDisplayTest, ScreensLeaveTheLookupWhenDestroyed) {
    auto& level = BareScreen("PlayScene");
    OpenScreens::Get().Join(ScreenKind::LevelScreen, level);
    world_->world().Destroy(level.gameObject());
    world_->Step();
    EXPECT_EQ(OpenScreens::Get().Find(ScreenKind::LevelScreen), nullptr);
    // With the level screen gone the grant takes the flying path again; the empty action shows
    // that none is required.
    BoosterHelper::ShowBoostersEffect(Package({{"booster_coins", 1, 0}}), {}, true);
    EXPECT_EQ(Icons().size(), 1u);
}

TEST_F(GrantDisplayTest, FlyTargetsAreTheRoomCountersOrTheFixedCorners) {
    WindowSizeHelper::SetScreenSizeSource([] { return engine::Vec2{1080, 1920}; });
    EXPECT_FLOAT_EQ(BoosterHelper::GetBoosterEndPosition("booster_life").x, -890);
    EXPECT_FLOAT_EQ(BoosterHelper::GetBoosterEndPosition("booster_gloves").y, -430);
    WindowSizeHelper::SetScreenSizeSource([] { return engine::Vec2{2400, 1080}; });
    EXPECT_FLOAT_EQ(BoosterHelper::GetBoosterEndPosition("booster_coins").x, -190 * 1.25f);

    auto& room = BareScreen("RoomScene");
    OpenScreens::Get().Join(ScreenKind::RoomScreen, room);
    // The counter is found by its path under the room screen, so renaming a node there sends the
    // icon to the corner instead.
    Child(room.gameObject(), "FrontCanvas/Background/LeftTop_Static/Money/icon").transform().SetLocalPosition({-300, 400, 0});
    const auto money = BoosterHelper::GetBoosterEndPosition("booster_money");
    EXPECT_FLOAT_EQ(money.x, -300);
    EXPECT_FLOAT_EQ(money.y, 400);
    EXPECT_FLOAT_EQ(BoosterHelper::GetBoosterEndPosition("booster_life").y, 485) << "no such child: the corner";
}

TEST_F(GrantDisplayTest, LivesOfAPackageStopAtTheCapAndFreeMinutesReachDiskInTheSameSave) {
    inventory()->SetBooser("booster_life", 3);
    // Both free periods ran out long ago; granting must not save before the whole package is in.
    Store("booster_life", "freeTicks", SavedValue::Date(Now().AddMinutes(-5), world_->clock()));
    Store("booster_shovel", "freeTicks", SavedValue::Date(Now().AddMinutes(-5), world_->clock()));
    BoosterHelper::ShowBoostersEffect(
        Package({{"booster_life", 10, 0}, {"booster_shovel", 0, 30}, {"booster_coins", 250, 0}}), {}, true);
    // IsFreeing saves when it finds a period expired, which in mid-grant would write a
    // half-granted package; a count of 1 proves that both expiries and all grants share one write.
    EXPECT_EQ(store_->saves(), 1);
    const Json disk = OnDisk();
    EXPECT_EQ(disk["pack"]["booster_life"]["index"], Json(5.0));
    // A running period is stored as a date text, an ended one as the number 0, so the type alone
    // tells them apart.
    EXPECT_TRUE(disk["pack"]["booster_shovel"]["freeTicks"].is_string());
    EXPECT_EQ(disk["pack"]["booster_coins"]["index"], Json(350.0));
    EXPECT_TRUE(inventory()->IsFreeing("booster_shovel"));
}

TEST_F(GrantDisplayTest, ANegativeCountOfAPackageGrantsNothingAndOnlyTheExplicitChangeTakesAway) {
    inventory()->SetBooser("booster_coins", 100);
    inventory()->SetBooser("booster_shovel", 2);
    inventory()->SetBooser("booster_life", 3);
    engine::ScopedLogCapture logs;
    // A negative item is skipped with an error while the others go on, so coins stay at 100 and
    // the shovel goes from 2 to 3.
    BoosterHelper::GrantPackage(
        Package({{"booster_coins", -50, 0}, {"booster_shovel", 1, 0}, {"booster_life", -2, 0}}));
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 100);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_shovel"), 3) << "the rest of the package is granted";
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_life"), 3);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "\"booster_coins\" has a negative count -50"));
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "\"booster_life\" has a negative count -2"));

    BoosterHelper::ChangeCount("booster_coins", -30);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 70);
}

TEST_F(GrantDisplayTest, ReceivedBoxGrantsAndSavesBeforeItIsDismissedAndFliesOnItsButton) {
    LoadBundle("local.assetbundle", {{"normalregions/english.json",
                                      R"({"title_receive_booster": "Received", "btn_ok": "OK"})"}});
    builders[MessageBoxScene::kPrefab] = [this](engine::GameObject& go) {
        Child(go, MessageBoxScene::kTitle).AddComponent<engine::ui::Text>();
        Child(go, MessageBoxScene::kButtons);
        Child(go, MessageBoxScene::kContent);
    };
    engine::ui::Button* ok = nullptr;
    // Captures the local ok by reference, so this builder must not run after the test body ends.
    builders[MessageBoxScene::kOk] = [&](engine::GameObject& go) {
        ok = &go.AddComponent<engine::ui::Button>();
        Child(go, "label").AddComponent<engine::ui::Text>();
    };
    builders["receive_booster_ui"] = [this](engine::GameObject& go) {
        Child(go, "number").AddComponent<engine::ui::Text>();
        Child(go, "number").AddComponent<XLongNumberUI>();
        go.AddComponent<BoosterNumberUI>();
    };
    bool done = false;
    BoosterHelper::ShowBoosters(Package({{"booster_coins", 40, 0}, {"booster_shovel", 0, 30}}), [&] { done = true; },
                                0.5f);
    EXPECT_EQ(OnDisk()["pack"]["booster_coins"]["index"], Json(140.0));
    BaseScene* box = MySceneManager::GetFront().GetTopScene();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->gameObject().name(), MessageBoxScene::kPrefab);
    EXPECT_EQ(box->transform().Find(MessageBoxScene::kTitle)->gameObject().GetComponent<engine::ui::Text>()->text(),
              "Received");
    const auto views = box->transform().Find(MessageBoxScene::kContent)->children();
    ASSERT_EQ(views.size(), 2u) << "one view per item";
    EXPECT_EQ(views[0]->Find("number")->gameObject().GetComponent<engine::ui::Text>()->text(), "x40")
        << "each view is filled from its item";
    ASSERT_NE(ok, nullptr);
    Run(5);
    EXPECT_FALSE(done) << "the action waits for the button";
    EXPECT_TRUE(Icons().empty());
    ok->Click();
    ok->Click();  // a second tap in the same frame flies nothing more
    EXPECT_EQ(Icons().size(), 2u);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 140) << "the flight grants nothing again";
    Run(3);
    EXPECT_TRUE(done);
    EXPECT_EQ(MySceneManager::GetFront().GetTopScene(), nullptr);
    EXPECT_FLOAT_EQ(GrayLayerHook::lastGrayColor(), 0.5f) << "the grey level given to the grant";
}

// The run is killed while the box is up: nothing else saves, yet the grant is on disk.
TEST(GrantKillTest, AKillWhileTheReceivedBoxIsUpKeepsTheGrant) {
    TempFolder tmp;
    const std::string file = tmp.path() + "/prefs.sqlite";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child inherits a copy of the parent's singletons, so it drops them and starts with
        // its own world and store.
        SingletonRegistry::ResetAll();
        testing::HeadlessWorld world;
        // Opened only after the fork, and by the parent only once the child has ended, so the two
        // processes share no open handle to this file.
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
        // A box that stays up until the kill.
        PrefabSource::Install([&world](const std::string& name, engine::Transform* parent) {
            return &world.world().CreateObject(name, parent);
        });
        // 3,000,000,000 exceeds the 32-bit maximum of 2,147,483,647, so narrowing anywhere on the
        // way to disk or back would show.
        BoosterHelper::ShowBoosters(BoosterPackageConfig{"", "", {{"booster_coins", 3'000'000'000, 0}, {"booster_shovel", 0, 60}}},
                                    {}, 0.78f);
        // Written after the grant and never saved; were it on disk later, some other save could
        // have stored the grant too.
        GameDataHelper::Get().SetValue("unsaved", 1);
        // Leaving here also keeps the child from running the destructors of tmp and world, and
        // from going on into the parent's checks.
        _exit(0);  // no flush, no save on the way out
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Only the exit status crosses back to the parent, so a crashed child must be ruled out before
    // the file is read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    SingletonRegistry::ResetAll();
    testing::HeadlessWorld world;
    PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
    auto& data = GameDataHelper::Get();
    EXPECT_FALSE(data.HasValue({"unsaved"}));
    EXPECT_EQ(BoosterHelper::ReadCount(data.GetGroup2Value("pack", "booster_coins", "index", Json()), "coins"),
              3'000'000'000);
    EXPECT_TRUE(data.GetGroup2Value("pack", "booster_shovel", "freeTicks", Json()).is_string());
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova
