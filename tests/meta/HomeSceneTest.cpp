/*
 * Drives the home screen headlessly through its life: a loading bar, then the play button, the
 * social sign-in buttons and a screen built without its parts. Each test pops the screen onto the
 * front stack, lets simulated time pass, calls OnStart to say the game is up and checks which
 * parts are shown. Nothing moves between RunSeconds calls, so the order of clicks, time steps and
 * checks is what the tests measure. The sign-in test also swaps the static hooks that tell the
 * screen what is offered and who is signed in.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "meta/HomeScene.h"
#include "tests/meta/ShippedContentFixture.h"

namespace kestova {
namespace {

class HomeSceneTest : public testing::ShippedContentTest {
protected:
    HomeScene* Open() {
        auto* home = MySceneManager::GetFront().Popup<HomeScene>(HomeScene::kPrefab);
        hw->RunSeconds(0.1);
        return home;
    }
    static engine::GameObject& Part(HomeScene& home, const char* path) {
        // Find also returns hidden parts, which Shown relies on, but its result is used unchecked,
        // so the path must exist in the prefab.
        return home.transform().Find(path)->gameObject();
    }
    static bool Shown(HomeScene& home, const char* path) { return Part(home, path).activeInHierarchy(); }
    static float Fill(HomeScene& home) {
        return Part(home, HomeScene::kLoadingFill).GetComponent<engine::ui::Image>()->fillAmount();
    }
};

TEST_F(HomeSceneTest, LoadsUntilStartedThenOffersPlayOnce) {
    HomeScene* home = Open();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(Shown(*home, HomeScene::kLoading));
    EXPECT_FALSE(Shown(*home, HomeScene::kPlay));
    // A slow start holds the bar at 0.9.
    hw->RunSeconds(12);
    EXPECT_NEAR(Fill(*home), 0.9f, 1e-4);
    EXPECT_FALSE(home->ready());

    int plays = 0;
    home->OnStart([&] { ++plays; });
    EXPECT_TRUE(static_cast<bool>(home->OnEscClick));
    // OnStart alone does not make the screen ready: the bar still has to run from 0.9 to full,
    // which takes more than 0.3 and at most 1.3 seconds here.
    hw->RunSeconds(0.3);
    EXPECT_FALSE(home->ready()) << "live before the bar is full";
    hw->RunSeconds(1);
    ASSERT_TRUE(home->ready());
    EXPECT_FALSE(Shown(*home, HomeScene::kLoading));
    EXPECT_TRUE(Shown(*home, HomeScene::kPlay));
    EXPECT_EQ(Part(*home, HomeScene::kPlayLabel).GetComponent<engine::ui::Text>()->text(), "Play");

    auto* play = Part(*home, HomeScene::kPlay).GetComponent<engine::ui::Button>();
    play->Click();
    // Both clicks land before the buttons have left, and together they must start one play; the
    // later click must add none.
    play->Click();
    EXPECT_EQ(plays, 0) << "play runs once the buttons have left";
    hw->RunSeconds(1);
    EXPECT_EQ(plays, 1);
    play->Click();
    hw->RunSeconds(1);
    EXPECT_EQ(plays, 1);
}

TEST_F(HomeSceneTest, SocialButtonsFollowTheOfferAndTheSignIn) {
    struct Case {
        std::vector<int> offered;
        bool signedIn;
        bool facebook, apple, tips;
    };
    const Case cases[] = {
        {{1}, false, true, false, false},
        {{1}, true, false, false, false},
        {{1, 4}, false, true, true, true},
        {{1, 4}, true, false, false, false},
    };
    for (const Case& c : cases) {
        auto& seam = HomeScene::Hooks();
        seam.offered = c.offered;
        bool signedIn = c.signedIn;
        // The hook reads the local by reference, so the sign-in hook below can flip it and the
        // screen sees the change at once.
        seam.signedIn = [&signedIn] { return signedIn; };
        HomeScene* home = Open();
        ASSERT_NE(home, nullptr);
        home->OnStart([] {});
        hw->RunSeconds(1.5);
        ASSERT_TRUE(home->ready());
        EXPECT_EQ(Shown(*home, HomeScene::kFacebook), c.facebook);
        EXPECT_EQ(Shown(*home, HomeScene::kApple), c.apple);
        EXPECT_EQ(Shown(*home, HomeScene::kTips), c.tips);
        if (c.facebook) {
            // A successful sign-in hides the button and the hint.
            seam.signIn = [&signedIn](int platform, std::function<void()> reported) {
                EXPECT_EQ(platform, 1);
                signedIn = true;
                reported();
            };
            Part(*home, HomeScene::kFacebook).GetComponent<engine::ui::Button>()->Click();
            EXPECT_FALSE(Shown(*home, HomeScene::kFacebook));
            EXPECT_FALSE(Shown(*home, HomeScene::kTips));
        }
        MySceneManager::GetFront().Close(home);
        hw->RunSeconds(0.5);
        // Drops the hooks before the local they refer to goes out of scope, and gives the next
        // case a fresh set.
        seam = {};
    }
}

TEST_F(HomeSceneTest, AScreenMissingAPartStaysAsItIs) {
    // A bare object without children stands in for the prefab, so there is no bar to fill and no
    // button to press.
    auto& go = hw->Create("HomeScene");
    auto* home = MySceneManager::GetFront().Popup<HomeScene>(go);
    ASSERT_NE(home, nullptr);
    hw->RunSeconds(0.1);
    bool played = false;
    home->OnStart([&] { played = true; });
    hw->RunSeconds(2);
    EXPECT_FALSE(home->ready());
    EXPECT_FALSE(played);
    EXPECT_TRUE(static_cast<bool>(home->OnEscClick)) << "the back action is set in any case";
}

}  // namespace
}  // namespace kestova
