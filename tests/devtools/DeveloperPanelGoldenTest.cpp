// The developer panel as the operator notice opens it, drawn offscreen at the window's size.
#include <gtest/gtest.h>

#include "devtools/DebugHelper.h"
#include "devtools/DeveloperAccess.h"
#include "engine/ui/Button.h"
#include "social/inbox/InboxHooks.h"
#include "social/inbox/ServerMessageHelper.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"

namespace kestova {
namespace {

using Notice = Zandrell::ProtoData::Message::Message;

TEST(DeveloperPanelGoldenTest, ThePanelWithItsEntryListLooksLikeItsGoldenImage) {
    // The picture has to come from a fresh game, so saved values and social state of earlier tests
    // are cleared before anything is drawn.
    SingletonRegistry::ResetAll();
    MySocialHelper::ResetForTests();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    auto backend = testing::OffscreenBackend();
    // Checked before the backend is moved into the screen, which needs one to draw.
    ASSERT_NE(backend, nullptr);
    {
        // The inner block ends the screen's life before the singletons are reset at the bottom.
        testing::OffscreenScreen screen(std::move(backend));
        ASSERT_TRUE(screen.toolkit_ready);
        // The hook has to be in place before the notice's button is pressed, because that press
        // opens the panel through it.
        InboxHooks::Get().developerPanel = [](const Notice& notice) {
            return DeveloperAccess::OpenPanel(notice, CommonAssets::DefaultContentDir());
        };
        auto& notices = ServerMessageHelper::Get();
        notices.SaveMessage({Notice{"part",
                                    "m1",
                                    "Admin",
                                    "Support",
                                    0,
                                    {},
                                    {},
                                    R"({"description":")" + DeveloperAccess::Marker() + R"("})",
                                    "NOTICE"}});
        notices.GetMessageDatas()[0].buttons->at(0).onClick(nullptr);
        DebugHelper* panel = DebugHelper::Get();
        ASSERT_NE(panel, nullptr);
        // Half a second here and after the next press lets the layout come to rest, so the shot
        // does not catch a half-finished state.
        screen.hw.RunSeconds(0.5);
        panel->Find("SettingButton")->gameObject().GetComponent<engine::ui::Button>()->Click();
        screen.hw.RunSeconds(0.5);
        engine::Image shot = screen.render.ReadScreen();
        EXPECT_TRUE(testing::MatchesGolden(shot, "tests/devtools/golden/developer_panel.png"));
    }
    SingletonRegistry::ResetAll();
    MySocialHelper::ResetForTests();
}

}  // namespace
}  // namespace kestova
