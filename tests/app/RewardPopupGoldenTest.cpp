/*
 * Clicks through the offscreen start screen to the reward popup and compares the rendered picture
 * with a stored image.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

// The reward popup from the start screen's bench, with its three items, once its reveal has ended.
TEST(RewardPopupGoldenTest, LooksLikeItsGoldenImageOnceItsSequenceHasEnded) {
    SingletonRegistry::ResetAll();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    auto backend = OffscreenStandIn::Backend();
    ASSERT_NE(backend, nullptr);
    {
        OffscreenStandIn app(std::move(backend));
        ASSERT_TRUE(app.toolkit_ready);
        app.hw.RunSeconds(1);
        // ButtonNamed gives null when no button has that name, so the second run before this must
        // have brought the popup up.
        app.ButtonNamed("Close")->Click();
        app.hw.RunSeconds(1);
        app.ButtonNamed("Reward")->Click();
        app.hw.RunSeconds(2);
        engine::Image shot = app.render.ReadScreen();
        ASSERT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/reward_popup.png"));
    }
    // Comes after the inner block, whose end destroys the app while the singletons it was opened
    // with still stand.
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova::app
