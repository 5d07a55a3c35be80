/*
 * Checks when the game offers an update and whether the player may decline it. The fixture fixes
 * the running version at 1.2.0 and keeps the live platform record, which each case edits before
 * asking for the check. The outcome is read from the top scene of the front stack and from a
 * counter in the continuation.
 */
#include <gtest/gtest.h>

#include "economy/VersionRewardScene.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "framework/GeneralConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/TransformExtension.h"
#include "meta/VersionCheck.h"
#include "tests/meta/ShippedContentFixture.h"

namespace kestova {
namespace {

class VersionCheckTest : public testing::ShippedContentTest {
protected:
    void SetUp() override {
        ShippedContentTest::SetUp();
        LoadFolder("events");
        engine::DeviceSettings device;
        device.applicationVersion = "1.2.0";
        engine::Device::ResetForTests(device);
        config = PlatformNormalConfig::GetPlatformOrDefault();
        // Two calls must return the same object, or the versions written by the cases would never
        // reach the check.
        ASSERT_EQ(config, PlatformNormalConfig::GetPlatformOrDefault()) << "the shipped record is the live one";
    }
    void TearDown() override {
        engine::Device::ResetForTests();
        ShippedContentTest::TearDown();
    }
    VersionRewardScene* Prompt() {
        return dynamic_cast<VersionRewardScene*>(MySceneManager::GetFront().GetTopScene());
    }
    // An absent button and a hidden one both give null, which the test takes as a forced prompt.
    engine::ui::Button* Close(VersionRewardScene& prompt) {
        auto* close = TransformExtension::FindPath(prompt.transform(), "Canvas/background/bg/close_button");
        if (!close || !close->gameObject().activeInHierarchy()) return nullptr;
        return close->gameObject().GetComponent<engine::ui::Button>();
    }
    std::shared_ptr<PlatformNormalConfig> config;
};

TEST_F(VersionCheckTest, APromptOnlyForANewerVersionForcedOnlyBelowTheMinimum) {
    struct Case {
        const char* version;
        const char* minVersion;
        bool prompt;
        bool forced;
    };
    // Against the running 1.2.0, a minimum of 1.2.0 still allows closing and 1.2.1 does not. The
    // minimum matters only once a newer version is offered: 9.0.0 with version 1.2.0 prompts
    // nothing. An unreadable version means no prompt, an unreadable minimum no force.
    const Case cases[] = {
        {"", "", false, false},
        {"1.2.0", "9.0.0", false, false},
        {"1.1.9", "", false, false},
        {"not a version", "", false, false},
        {"1.3.0", "", true, false},
        {"1.3.0", "1.2.0", true, false},
        {"1.3.0", "nonsense", true, false},
        {"1.3.0", "1.2.1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.minVersion);
        config->version = c.version;
        config->minVersion = c.minVersion;
        config->storeUrl = "https://example.org/kestova";
        int next = 0;
        KestovaHelper::UpdateApplicationVersion([&] { ++next; });
        Run(1);
        VersionRewardScene* prompt = Prompt();
        ASSERT_EQ(prompt != nullptr, c.prompt);
        if (!c.prompt) {
            EXPECT_EQ(next, 1);
            continue;
        }
        EXPECT_EQ(next, 0) << "the game waits for the prompt";
        engine::ui::Button* close = Close(*prompt);
        ASSERT_EQ(close == nullptr, c.forced);
        if (c.forced) {
            // A forced prompt offers no button to close it, so the stack is emptied here to give
            // the next case a clean start.
            MySceneManager::GetFront().Clear();
            Run(1);
            continue;
        }
        close->Click();
        Run(1);
        EXPECT_EQ(Prompt(), nullptr) << "the prompt closes from the front stack";
        EXPECT_EQ(next, 1) << "then the game goes on, once";
    }
}

}  // namespace
}  // namespace kestova
