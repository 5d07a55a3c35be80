/*
 * Opens the chooser directly with a hand-written cloud copy, without a download, and checks what
 * its cards show and how they react to taps. Open() puts the popup in the front manager, hands it
 * the copy and a follow-up action, and waits for it to settle. The tests then reach labels and
 * buttons by path. A choice takes two taps on the same card with the change finished in between,
 * and the follow-up runs after the second.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "social/sync/SynchronizeScene.h"
#include "social/sync/SynchronizeUI.h"
#include "tests/social/sync/SyncTestSupport.h"

namespace kestova {
namespace {

class ChooserTest : public SyncFixture {
protected:
    // The action is what the chooser runs after a confirmed choice; tests that do not choose leave
    // it null. The copy is parsed from text, so a case can hold values which the game itself would
    // not write.
    SynchronizeScene& Open(const std::string& cloudText, std::function<void()> action = nullptr) {
        auto* chooser = MySceneManager::GetFront().Popup<SynchronizeScene>(SynchronizeHelper::kChooserTemplate,
                                                                          &SceneEffects::ScaleFadeInEffect);
        EXPECT_NE(chooser, nullptr);
        chooser->OnStart(GameDataHelper::Get(cloudText), std::move(action));
        // Gives the opening effect time to end before the caller reads labels or taps.
        Seconds(1);
        return *chooser;
    }
    // A missing label reads as "?", which matches none of the expected texts.
    std::string TextAt(SynchronizeScene& s, const std::string& path) {
        engine::Transform* t = s.transform().Find(path);
        auto* text = t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text() : "?";
    }
    engine::ui::Button* ButtonAt(SynchronizeScene& s, const std::string& path) {
        engine::Transform* t = s.transform().Find(path);
        return t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    }
    // False for a missing object as well as for one switched off.
    bool Active(SynchronizeScene& s, const std::string& path) {
        engine::Transform* t = s.transform().Find(path);
        return t && t->gameObject().activeSelf();
    }
};

TEST_F(ChooserTest, CardsShowLevelAndCountsOfTheirCopy) {
    struct Case {
        const char* name;
        Json level;
        Json coins;
        const char* shownLevel;
        const char* shownCoins;
    };
    // A level that is not a positive whole number shows as 1: 0, -4, 2.5 and the text "7" do so,
    // as does a missing one. Negative coins show as 0, and digits are grouped in threes, so
    // 1234567 reads 1,234,567.
    const Case cases[] = {
        {"absent", Json(), 0, "Level 1", "0"},
        {"plain", 12, 1234567, "Level 12", "1,234,567"},
        {"zero", 0, 999, "Level 1", "999"},
        {"negative", -4, -5, "Level 1", "0"},
        {"fraction", 2.5, 1000, "Level 1", "1,000"},
        {"text", "7", 10, "Level 1", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json cloud = Json::object();
        // A null level leaves out the whole "player" object, so the absent case tests a missing
        // parent and not just a missing value.
        if (!c.level.is_null()) cloud["player"]["lastPlayLevel"] = c.level;
        if (!c.coins.is_null()) cloud["pack"]["booster_coins"]["index"] = c.coins;
        auto& s = Open(cloud.dump());
        const std::string card = SynchronizeScene::kCloudCard;
        EXPECT_EQ(TextAt(s, card + "/level_bg/level"), c.shownLevel);
        EXPECT_EQ(TextAt(s, card + "/coin/Text"), c.shownCoins);
        EXPECT_EQ(TextAt(s, card + "/choose_btn/Text"), "Choose");
        EXPECT_EQ(TextAt(s, SynchronizeScene::kHint), "Two saved games were found. Which one do you want to keep?");
        // Closed and given time to go, so the next case opens on an empty front manager.
        MySceneManager::GetFront().Close(&s);
        Seconds(1);
    }
    // The largest signed 32-bit value, which needs three separators.
    EXPECT_EQ(SynchronizeUI::GroupDigits(2147483647), "2,147,483,647");
}

TEST_F(ChooserTest, SelectCancelAndConfirmWithInputHeldDuringEachChange) {
    int followUps = 0;
    auto& s = Open(R"({"player":{"lastPlayLevel":4}})", [&] { ++followUps; });
    const std::string local = SynchronizeScene::kLocalCard;
    const std::string cloud = SynchronizeScene::kCloudCard;

    // The back key leaves the chooser open.
    ASSERT_TRUE(s.OnEscClick);
    s.OnEscClick();
    Seconds(0.5);
    ASSERT_EQ(World().FindFirst<SynchronizeScene>(), &s);

    // Two quick taps: the second meets the held input and applies nothing.
    ButtonAt(s, cloud + "/choose_btn")->Click();
    ButtonAt(s, cloud + "/choose_btn")->Click();
    Seconds(0.5);
    EXPECT_EQ(followUps, 0);
    EXPECT_TRUE(Active(s, cloud + "/Close"));
    EXPECT_FALSE(Active(s, local)) << "the other card hides";
    EXPECT_EQ(TextAt(s, cloud + "/choose_btn/Text"), "Sure");
    EXPECT_NEAR(s.transform().Find(cloud)->localScale().x, 1.1f, 1e-4);
    EXPECT_EQ(TextAt(s, SynchronizeScene::kHint), "Tap again to keep this game. The other one will be replaced.");

    // Cancel and pick the other card, any number of times.
    for (int round = 0; round < 2; ++round) {
        ButtonAt(s, cloud + "/Close")->Click();
        Seconds(0.5);
        EXPECT_FALSE(Active(s, cloud + "/Close"));
        EXPECT_TRUE(Active(s, local));
        EXPECT_EQ(TextAt(s, cloud + "/choose_btn/Text"), "Choose");
        ButtonAt(s, local + "/choose_btn")->Click();
        Seconds(0.5);
        EXPECT_TRUE(Active(s, local + "/Close"));
        ButtonAt(s, local + "/Close")->Click();
        Seconds(0.5);
        ButtonAt(s, cloud + "/choose_btn")->Click();
        Seconds(0.5);
    }
    EXPECT_EQ(followUps, 0);
    // Read before the confirming tap, to show afterwards that it was the confirmation that changed
    // the disk.
    const std::string stored = PlayerPrefsHelper::GetRaw(GameDataHelper::_playData);
    ButtonAt(s, local + "/choose_btn")->Click();  // hidden card: not reachable by touch, and not selected
    ButtonAt(s, cloud + "/choose_btn")->Click();
    Seconds(1);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(World().FindFirst<SynchronizeScene>(), nullptr);
    EXPECT_NE(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData), stored);
    // 4 is the level in the text passed to Open(), so the live game now comes from the cloud copy.
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "lastPlayLevel", Json()), Json(4));
}

}  // namespace
}  // namespace kestova
