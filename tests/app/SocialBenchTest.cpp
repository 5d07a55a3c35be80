/*
 * These tests drive the simulated sign-in flow in a world without a window and compare its sheet
 * with a stored picture. The fixture builds the world, a null renderer, input and tweens, and
 * clears the process-wide state before and after each test. Button clicks go straight to the
 * components, while the back key travels through the input queue. After each action the world runs
 * for a while, because results are read from the screens and from the login helper only once they
 * have had frames to change. The golden test uses its own offscreen setup.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/platform/Folders.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "social/network/MySocialHelper.h"
#include "social/network/SimulatedSocialSheet.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempFolder.h"
#include "tests/support/bench/StandInScreens.h"

namespace kestova::app {
namespace {

class SocialBenchTest : public ::testing::Test {
protected:
    SocialBenchTest()
        : render_(hw_.world(), std::make_unique<engine::NullBackend>(engine::PixelSize{450, 800})),
          input_(hw_.world()),
          tweens_(hw_.world()) {
        // Singletons and the login helper's state outlive a single test, so they are cleared
        // before the store, the data folder and the screens are put in place.
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
        // Preferences live in memory, so no sign-in from an earlier test or run is read back.
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        engine::Folders::Instance().SetPersistentDataPath(folder_.path());
        auto& es = hw_.Create("EventSystem");
        es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render_);
        es.AddComponent<engine::ui::EventSystem>();
    }
    ~SocialBenchTest() override {
        // This body runs before the members are destroyed, so the singletons are dropped while the
        // world still exists.
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
        engine::Folders::ResetForTests();
    }

    engine::ui::Button* ButtonNamed(const std::string& name) {
        for (auto* b : hw_.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    std::string SignInLabel() {
        // A missing button or label gives "?", so a comparison fails with a readable value instead
        // of a null dereference.
        auto* b = ButtonNamed("SocialSignIn");
        auto* t = b ? b->gameObject().GetComponentInChildren<engine::ui::Text>() : nullptr;
        return t ? t->text() : "?";
    }

    // Members are destroyed in reverse order: tweens, input and renderer go before the world they
    // were built on, and the folder goes last.
    TempFolder folder_;
    testing::HeadlessWorld hw_;
    engine::RenderSystem render_;
    engine::InputSystem input_;
    engine::TweenRunner tweens_;
};

// As a new player tries it: the sign-in button opens the network's sheet, the game holds still while it
// shows, a tap on a user signs in and the button names them; a second tap signs out.
TEST_F(SocialBenchTest, TheSignInButtonOpensTheSheetAndThenShowsWhoIsSignedIn) {
    OpenStandInScreens(hw_.world());
    hw_.RunSeconds(1);
    // The start-up popup is closed first, which leaves the start screen on top.
    ButtonNamed("Close")->Click();
    hw_.RunSeconds(1);
    EXPECT_EQ(SignInLabel(), "Sign in");

    ButtonNamed("SocialSignIn")->Click();
    hw_.RunSeconds(0.5);
    auto* sheet = hw_.world().FindFirst<SimulatedSocialSheet>();
    ASSERT_NE(sheet, nullptr);
    // The hold is a time scale of 0. RunSeconds still steps the world, so the sheet can answer and
    // close.
    EXPECT_EQ(hw_.world().time().timeScale, 0.0f);
    auto rows = hw_.world().FindAll<engine::ui::Button>();
    engine::ui::Button* first = nullptr;
    for (auto* b : rows)
        if (b->gameObject().name().starts_with("simulated_social_user_ui") && !first) first = b;
    // The lambda runs only when the assertion fails, and lists the buttons that were found
    // instead.
    ASSERT_NE(first, nullptr) << [&] {
        std::string names;
        for (auto* b : rows) names += b->gameObject().name() + ",";
        return names;
    }();
    first->Click();
    hw_.RunSeconds(0.5);
    EXPECT_EQ(hw_.world().FindFirst<SimulatedSocialSheet>(), nullptr);
    EXPECT_EQ(hw_.world().time().timeScale, 1.0f);
    EXPECT_TRUE(MySocialHelper::IsLogin());
    EXPECT_EQ(SignInLabel(), "Mira Holt - sign out");

    ButtonNamed("SocialSignIn")->Click();
    hw_.RunSeconds(0.5);
    EXPECT_FALSE(MySocialHelper::IsLogin());
    EXPECT_EQ(SignInLabel(), "Sign in");

    // Cancelled from the sheet: still signed out.
    ButtonNamed("SocialSignIn")->Click();
    hw_.RunSeconds(0.5);
    ASSERT_NE(ButtonNamed("cancel_btn"), nullptr);
    ButtonNamed("cancel_btn")->Click();
    hw_.RunSeconds(0.5);
    EXPECT_FALSE(MySocialHelper::IsLogin());
    EXPECT_EQ(hw_.world().time().timeScale, 1.0f);

    // The back key cancels the sheet and leaves the screens under it alone.
    ButtonNamed("Open")->Click();
    hw_.RunSeconds(1);
    // The count is taken with the popup open and the sheet not yet shown. An equal count
    // afterwards proves that one key press did not also close the popup.
    const int screens = MySceneManager::GetDefault().SceneCount();
    ButtonNamed("SocialSignIn")->Click();
    hw_.RunSeconds(0.5);
    ASSERT_NE(hw_.world().FindFirst<SimulatedSocialSheet>(), nullptr);
    // The key is queued as raw input rather than called on the sheet, so the way from input to the
    // sheet is tested too.
    input_.Enqueue({engine::RawInput::Kind::BackKey});
    hw_.RunSeconds(0.5);
    EXPECT_EQ(hw_.world().FindFirst<SimulatedSocialSheet>(), nullptr);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), screens);
    EXPECT_EQ(hw_.world().time().timeScale, 1.0f);
}

// The simulated network's sign-in sheet over the start screen.
TEST(SocialSheetGoldenTest, TheSignInSheetLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        app.ButtonNamed("SocialSignIn")->Click();
        app.hw.RunSeconds(0.5);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/social_sign_in_sheet.png"));
    });
}

}  // namespace
}  // namespace kestova::app
