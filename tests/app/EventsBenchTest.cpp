/*
 * Drives the start screen's daily bonus and rewarded videos offscreen, on the game's stepped
 * clock. The fixture builds a world with its own renderer, input, tweens and toolkit, and the
 * tests click buttons by object name, run game seconds and then look at the picture, the coins or
 * the saved values. One test compares the bonus popup with a stored picture; the other follows a
 * new player through a claim, a watched video and one closed early.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/DailyBonus.h"
#include "economy/GoogleAdHelper.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/bench/StandInScreens.h"
#include "ui/CommonAssets.h"
#include "ui/Toolkit.h"

namespace kestova::app {
namespace {

// The start screen in an offscreen window, its first popup closed.
class EventsBenchTest : public ::testing::Test {
protected:
    // The reset and the empty store come first, so nothing saved by an earlier test is read. The
    // render system must exist before the UI system is attached to it, and both are in place
    // before the toolkit and the screens are set up.
    void SetUp() override {
        SingletonRegistry::ResetAll();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        engine::SdlBackendOptions options;
        options.size = {450, 800};
        options.offscreen = true;
        auto backend = engine::SdlBackend::Create(options);
        // In SetUp a failed ASSERT also keeps the test body from running, so the tests can rely on
        // the renderer.
        ASSERT_NE(backend, nullptr);
        render = std::make_unique<engine::RenderSystem>(hw.world(), std::move(backend));
        auto& es = hw.Create("EventSystem");
        es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(*render);
        es.AddComponent<engine::ui::EventSystem>();
        SetUpToolkit(hw.world(), CommonAssets::DefaultContentDir());
    OpenStandInScreens(hw.world());
        hw.RunSeconds(1);
        Click("Close");
        hw.RunSeconds(1);
    }
    // Takes things down from the user to the used: the scenes go first, then the renderer, then
    // the links to the toolkit's assets, and the singletons last.
    void TearDown() override {
        MySceneManager::GetDefault().Clear();
        render.reset();
        // The toolkit's sprite source goes with the singletons; nothing may keep pointing at it.
        PrefabSource::Install({});
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        SingletonRegistry::ResetAll();
    }
    // Presses a button by its object's name without going through pointer input, so position and
    // overlap play no part. If several buttons share the name, the last one found is pressed. The
    // ASSERT returns from this helper alone; the calling test records the failure and carries on.
    void Click(const std::string& name) {
        engine::ui::Button* found = nullptr;
        for (auto* b : hw.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == name) found = b;
        ASSERT_NE(found, nullptr) << name;
        found->Click();
    }
    int64_t Coins() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"); }
    engine::RewardedVideoUnit& video() { return GoogleAdHelper::Get().provider().rewardedVideo(); }

    // Declared first because the members below are built on its world; members are destroyed in
    // reverse order, so the world outlasts them.
    testing::HeadlessWorld hw;
    engine::InputSystem input{hw.world()};
    engine::TweenRunner tweens{hw.world()};
    std::unique_ptr<engine::RenderSystem> render;
};

TEST_F(EventsBenchTest, DailyBonusOfferingDayThreeLooksLikeItsGoldenImage) {
    auto& data = GameDataHelper::Get();
    // Saved state is written before the popup opens: a count of 2 and a last play date of
    // yesterday, which together make day three the one on offer. The date is taken from the
    // world's clock, with the time of day cut off, so the gap is one day whenever the test runs.
    data.SetGroupValue("RowdayReward", "Rowday", 2);
    data.SetGroupValue("RowdayReward", "LastPlayTicks",
                       SavedValue::Date(hw.world().clock().Now().AddDays(-1).Date(), hw.world().clock()));
    Click("Daily bonus");
    hw.RunSeconds(2);
    engine::Image shot = render->ReadScreen();
    EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/daily_bonus.png"));
}

// A new player claims the daily bonus, then watches one inbox video and closes the next one early.
TEST_F(EventsBenchTest, ANewPlayerClaimsTheBonusWatchesOneVideoAndClosesAnotherEarly) {
    // The starting balance is read and not assumed, so the later checks measure what was gained.
    const int64_t coins = Coins();
    Click("Daily bonus");
    hw.RunSeconds(1);
    Click("buy_btn");
    hw.RunSeconds(3);
    EXPECT_EQ(Coins(), coins + 50) << "day one of the shipped ladder";
    EXPECT_EQ(KestovaHelper3::RowdayRewardDays(), 0);

    ASSERT_TRUE(video().IsLoaded());
    Click("Video");
    hw.RunSeconds(1);
    ASSERT_TRUE(video().IsShowing());
    // Five seconds of watching earn the reward here, whereas the video further down is closed
    // after one.
    hw.RunSeconds(5);
    Click("close_button");
    hw.RunSeconds(1);
    EXPECT_FALSE(video().IsShowing());
    Click("Collect");  // the received-items box of the video's reward
    hw.RunSeconds(3);
    // 50 from the bonus and 100 from the video, 150 above the start.
    EXPECT_EQ(Coins(), coins + 50 + 100);
    EXPECT_EQ(SavedValue::ToInt(GameDataHelper::Get().GetValue("WatchAdTotal", 0)), 1);

    // The next inbox video waits for the interval; a replay placement shows one closed after a second.
    bool heard = true;
    ASSERT_TRUE(GoogleAdHelper::Get().ShowVideoAd([&](bool watched) { heard = watched; }));
    hw.RunSeconds(1);
    Click("close_button");
    hw.RunSeconds(1);
    EXPECT_FALSE(heard);
    // Both values are the same as before the second video: closing it early neither pays coins nor
    // counts as a watched ad.
    EXPECT_EQ(Coins(), coins + 50 + 100);
    EXPECT_EQ(SavedValue::ToInt(GameDataHelper::Get().GetValue("WatchAdTotal", 0)), 1);
}

}  // namespace
}  // namespace kestova::app
