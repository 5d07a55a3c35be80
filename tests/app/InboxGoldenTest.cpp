/*
 * Compares the inbox, opened by a click on the start screen's button, with a stored golden image.
 * The notice is saved before the click, so it is already there when the inbox opens.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "social/inbox/InboxScene.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/network/MySocialHelper.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

// The inbox from the start screen's button, with a cached notice, a reward video and the local rows.
TEST(InboxGoldenTest, TheInboxLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        ServerMessageHelper::Get().SaveMessage({Notice{"p", "welcome", "Admin", "Support", 0, {}, {},
                                                       R"({"title":"A welcome gift","description":"Here are a few coins to start with."})",
                                                       "NOTICE"}});
        ASSERT_NE(app.ButtonNamed("Inbox"), nullptr);
        // Calls the button directly, with no pointer input involved.
        app.ButtonNamed("Inbox")->Click();
        // One second of game time passes before the scene is looked up and the screen is read.
        app.hw.RunSeconds(1);
        ASSERT_NE(app.hw.world().FindFirst<InboxScene>(), nullptr);
        engine::Image shot = app.render.ReadScreen();
        // EXPECT is enough here, as nothing later depends on the match.
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/inbox.png"));
    });
}

}  // namespace
}  // namespace kestova::app
