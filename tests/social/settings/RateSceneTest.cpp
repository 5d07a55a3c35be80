/*
 * Covers the rating popup: its star animation, the pick that enables the buttons, the way to the
 * report popup and the return from the rating page. A pick is a pointer-enter event on a star, and
 * time spent away is simulated by moving the leave time back before a focus event. The reward of
 * 20 booster_money depends on hour and currency, so tests that rate successfully read rewarding()
 * first and derive the expected balance from it.
 */
#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "engine/core/World.h"
#include "framework/AppActiveHelper.h"
#include "framework/PlatformHelper.h"
#include "framework/backend/MySystemHelper.h"
#include "social/settings/RateScene.h"
#include "social/settings/ReportScene.h"
#include "tests/social/settings/SettingsFixture.h"
#include "ui/MessageBoxScene.h"
#include "ui/PressButtons.h"
#include "ui/Switches.h"

namespace kestova {
namespace {

class RateSceneTest : public SettingsFixture {
protected:
    void TearDown() override {
        // The services are static, so they are emptied here to keep one test's currency callback
        // from reaching the next.
        PlatformHelper::SetServices({});
        SettingsFixture::TearDown();
    }
    RateScene& Open() {
        RateScene* s = RateScene::Open();
        EXPECT_NE(s, nullptr);
        // Short on purpose: the star animation is still running, and the sampling times in its
        // test build on this 0.1 s.
        Seconds(0.1);
        return *s;
    }
    static void Pick(RateScene& s, int n) {
        engine::Transform* lights = At(s, RateScene::kStars);
        ASSERT_NE(lights, nullptr);
        auto stars = lights->gameObject().GetComponentsInChildren<UIRateStarItem>(true);
        ASSERT_GE(static_cast<int>(stars.size()), n);
        // n counts from 1 and the list from 0, so Pick(s, 4) enters stars[3].
        stars[n - 1]->gameObject().GetComponent<UIPointerHandler>()->onPointerEnter.Invoke(engine::PointerEventData{});
    }
    static int Lit(RateScene& s) {
        int lit = 0;
        // A star counts as lit when it is not in its default look.
        for (auto* star : At(s, RateScene::kStars)->gameObject().GetComponentsInChildren<UIComplex>(true))
            lit += star->IsDefault ? 0 : 1;
        return lit;
    }
    // The rating page was left for `seconds` of the fixed-step clock.
    void ComeBackAfter(double seconds) {
        AppActiveHelper& active = AppActiveHelper::Get();
        // Puts the departure the given time before now, so 4.1 s away needs no 4.1 s of stepping.
        // Call it after tapping yes, with the popup waiting for the return.
        active.LeaveDataTime = World().clock().Now() - engine::TimeSpan::FromSeconds(seconds);
        active.OnApplicationFocus(true);
        Seconds(1);
    }
    Json Rated() { return GameDataHelper::Get().GetGroupValue("Rating", "Rated", Json()); }
    int64_t Money() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_money"); }
};

TEST_F(RateSceneTest, TheRewardIsWithheldOnlyStrictlyInsideTheWindowOfListedCountries) {
    // Shipped: reward on, "USD" and "SGD" listed, hours 9 to 18.
    struct Case {
        int hour;
        const char* country;
        bool rewarding;
    };
    // Both ends of the window still pay: 9 and 18 are rewarded, 10 and 17 are not. A country that
    // is not listed is rewarded even at 12.
    const Case cases[] = {{12, "USD", false}, {9, "USD", true},     {18, "USD", true}, {10, "SGD", false},
                          {17, "SGD", false}, {12, "Unknow", true}, {3, "USD", true}};
    for (const auto& c : cases)
        EXPECT_EQ(RateScene::Rewarding(c.hour, c.country), c.rewarding) << c.hour << " " << c.country;
}

TEST_F(RateSceneTest, TheStarsPlayForOneAndAHalfSecondsAndButtonsWaitForAPick) {
    RateScene& s = Open();
    EXPECT_EQ(TextAt(s, RateScene::kDesc), "Rate us and get x20!");
    EXPECT_FALSE(Get<engine::ui::Button>(s, RateScene::kYes)->interactable());
    EXPECT_FALSE(Get<engine::ui::Button>(s, RateScene::kNo)->interactable());
    // Halfway through each 0.2 s step: lit after 1.2 s and 1.6 s, unlit after 1.4 s and at the end.
    Seconds(1.2);
    // Open has already used 0.1 s, so the samples fall at 1.3, 1.5, 1.7 and 1.9 s, and the check
    // after the loop at 2.1 s.
    for (int lit : {5, 0, 5, 0}) {
        EXPECT_EQ(Lit(s), lit);
        Seconds(0.2);
    }
    EXPECT_EQ(Lit(s), 0) << "all unlit once the 1.8 s have run";

    Tap(s, RateScene::kYes);
    Tap(s, RateScene::kNo);
    Seconds(1);
    EXPECT_EQ(Top<RateScene>(), &s) << "no pick, no reaction";
}

TEST_F(RateSceneTest, FiveStarsThenFourOpensTheReport) {
    RateScene& s = Open();
    Seconds(2);
    Pick(s, 5);
    // The later, lower pick replaces the first. With four stars, yes leads to the report instead
    // of the rating page.
    Pick(s, 4);
    EXPECT_EQ(Lit(s), 4);
    Tap(s, RateScene::kYes);
    Seconds(1);
    EXPECT_NE(Top<ReportScene>(), nullptr);
    EXPECT_TRUE(Rated().is_null()) << "declining writes nothing";
}

TEST_F(RateSceneTest, TheReturnFromTheRatingPageCountsOnlyAfterFourSeconds) {
    const int64_t before = Money();
    RateScene& s = Open();
    Seconds(2);
    Pick(s, 5);
    Tap(s, RateScene::kYes);
    // Exactly 4.0 s is not enough, while the 4.1 s below are: the limit is strict.
    ComeBackAfter(4.0);
    auto* box = dynamic_cast<MessageBoxScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextAt(*box, MessageBoxScene::kTitle), "Not rated yet");
    EXPECT_TRUE(Rated().is_null());
    MySceneManager::GetDefault().Close(box);
    Seconds(1);
    ASSERT_EQ(Top<RateScene>(), &s) << "still open for another try";

    // Read before the return, because a successful rating closes the popup.
    const bool rewarding = s.rewarding();
    Tap(s, RateScene::kYes);
    ComeBackAfter(4.1);
    EXPECT_EQ(Rated(), true);
    EXPECT_EQ(OnDisk()["Rating"]["Rated"], true) << "saved at once";
    EXPECT_EQ(Top<RateScene>(), nullptr);
    EXPECT_EQ(Money(), before + (rewarding ? 20 : 0));
}

TEST_F(RateSceneTest, NoRewardWhenWithheld) {
    PlatformServices services;
    services.firstProductCurrencyCode = [] { return std::string("USD"); };
    PlatformHelper::SetServices(services);
    const int64_t before = Money();
    RateScene& s = Open();
    const int hour = MySystemHelper::Now().Hour();
    // The test does not set the hour, so it accepts either outcome: at 12 the reward is withheld,
    // at 9 or 20 it is paid.
    EXPECT_EQ(s.rewarding(), hour <= 9 || hour >= 18);
    if (!s.rewarding()) {
        EXPECT_EQ(TextAt(s, RateScene::kDesc), "Enjoying Kestova? Please rate us!");
    }
    const bool rewarding = s.rewarding();
    Seconds(2);
    Pick(s, 5);
    Tap(s, RateScene::kYes);
    ComeBackAfter(10);
    EXPECT_EQ(Rated(), true);
    EXPECT_EQ(Money(), before + (rewarding ? 20 : 0));
}

}  // namespace
}  // namespace kestova
