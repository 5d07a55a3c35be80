/*
 * Tests the popup that presents new versions with a reward, and the same scene used as an update
 * prompt. Whether the popup appears depends on three versions: the one the app runs, the one this
 * install last saw, kept in the player prefs, and the one already collected, kept in the saved
 * game. The tests set these three, call ShowVersionBonus and then read the texts and click the
 * buttons of the scene built by the fixture. The prompt test skips that decision and starts the
 * scene directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/VersionRewardScene.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "tests/economy/EconomyFixture.h"

namespace kestova {
namespace {

const std::string kBg = "Canvas/background/bg/";

class VersionRewardTest : public testing::EconomyScreensTest {
protected:
    // Only 1.1.0 and 1.2.0 are listed as versions with rewards, and each has its own message. The
    // builder creates just the texts and buttons found by path in these tests, so a renamed node
    // in the scene code has to be renamed here too.
    void SetUp() override {
        EconomyScreensTest::SetUp();
        LoadBundle(
            "version.assetbundle",
            {{"platformnormalconfig.asset", R"({"version_rewards": ["1.1.0", "1.2.0"], "storeUrl": ""})"},
             {"version/english.json", R"({"title_update_version": "New version",
                        "message_update_version": "News:\n", "message_update_version_1.1.0": "Rooms.",
                        "message_update_version_1.2.0": "Events."})"},
             {"normalregions/english.json", R"({"ui_setting_version": "Version {0}",
                        "btn_collect": "Collect", "numbers_minute": "{0} min"})"}});
        Running("1.2.0");
        builders[KestovaHelper3::kVersionRewardScene] = [this](engine::GameObject& go) {
            for (const char* text : {"title_bg/title", "bg2/Scroll View/Viewport/Content/message",
                                     "reward_bg/reward_button/label", "reward_bg/reward_label"})
                Child(go, kBg + text).AddComponent<engine::ui::Text>();
            Child(go, kBg + "reward_bg/reward_button").AddComponent<engine::ui::Button>();
            Child(go, kBg + "close_button").AddComponent<engine::ui::Button>();
        };
    }
    // The device settings are global and would carry the faked version into later tests.
    void TearDown() override {
        engine::Device::ResetForTests();
        EconomyScreensTest::TearDown();
    }
    // Replaces the whole device settings, so anything other than the version returns to its
    // default.
    static void Running(const std::string& version) {
        engine::DeviceSettings device;
        device.applicationVersion = version;
        engine::Device::ResetForTests(device);
    }
    // Writes the install's version, not the collected one; that one lies in data() under the same
    // key, "version".
    void Seen(const std::string& version) { PlayerPrefsHelper::SetString("version", version); }
    std::string SeenOnDisk() { return PlayerPrefsHelper::GetString("version"); }
    // Gives null when no scene is open or the top one is of another type. TextAt and ButtonAt use
    // the result directly and so need the popup to be open.
    VersionRewardScene* Popup() {
        return dynamic_cast<VersionRewardScene*>(MySceneManager::GetDefault().GetTopScene());
    }
    std::string TextAt(const std::string& path) {
        return Popup()
            ->transform()
            .Find(kBg + path)
            ->gameObject()
            .GetComponent<engine::ui::Text>()
            ->displayedText();
    }
    engine::ui::Button* ButtonAt(const std::string& path) {
        return Popup()->transform().Find(kBg + path)->gameObject().GetComponent<engine::ui::Button>();
    }
};

// Running 1.2.0 after 1.0.0 with nothing collected makes both listed versions news. The message is
// the general heading, then for each version its formatted number, its text and an empty line.
TEST_F(VersionRewardTest, AnUpdateWithNewsShowsEveryNewVersionAndCollectingGrantsOnce) {
    Seen("1.0.0");
    ASSERT_TRUE(KestovaHelper3::ShowVersionBonus());
    EXPECT_EQ(TextAt("title_bg/title"), "New version");
    EXPECT_EQ(TextAt("bg2/Scroll View/Viewport/Content/message"),
              "News:\nVersion 1.1.0\nRooms.\n\nVersion 1.2.0\nEvents.\n\n");
    EXPECT_EQ(TextAt("reward_bg/reward_button/label"), "Collect");
    EXPECT_EQ(TextAt("reward_bg/reward_label"), "30 min");
    // With the close button hidden, collecting is the way out of this popup.
    EXPECT_FALSE(Popup()->transform().Find(kBg + "close_button")->gameObject().activeSelf());

    auto* collect = ButtonAt("reward_bg/reward_button");
    collect->Click();
    // The second click comes before any time has passed, while the popup may still be there; the
    // free time must stay at 30 minutes and not become 60.
    collect->Click();
    EXPECT_NEAR(FreeMinutes("booster_life"), 30, 0.01) << "granted once";
    // The grant and the collected version are on disk together; then the install remembers it.
    const auto disk = OnDisk();
    EXPECT_EQ(disk["version"], "1.2.0");
    EXPECT_TRUE(disk["pack"]["booster_life"]["freeTicks"].is_string());
    EXPECT_EQ(SeenOnDisk(), "1.2.0");
    Run(2);
    // The install now remembers 1.2.0, the running version, so nothing counts as new.
    EXPECT_FALSE(KestovaHelper3::ShowVersionBonus());
}

// A listed version is news only if it is above both the install's and the save's version. With
// 1.0.0 seen and 1.2.0 collected, neither 1.1.0 nor 1.2.0 qualifies. The remembered version moves
// up to the running one but never down: 1.2.0 stays when 1.1.0 runs.
TEST_F(VersionRewardTest, NoPopupWithoutNewsForThisInstallOrSave) {
    struct Case {
        const char* what;
        std::string seen;   // the install's last version, "" for a fresh install
        std::string saved;  // the collected version in the saved game, "" for none
        std::string running;
        std::string seenAfter;
    };
    const std::vector<Case> cases = {
        {"a fresh install only remembers the version", "", "", "1.2.0", "1.2.0"},
        {"a save restored on a new install, older than the news", "", "1.0.0", "1.2.0", "1.2.0"},
        {"no listed version above both the install's and the save's", "1.0.0", "1.2.0", "1.3.0", "1.3.0"},
        {"an update past the last news", "1.2.0", "", "1.3.0", "1.3.0"},
        {"the same version", "1.1.0", "", "1.1.0", "1.1.0"},
        {"an older version", "1.2.0", "", "1.1.0", "1.2.0"},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so both stored versions are erased first; an empty string
        // in the table then means that the key is absent.
        PlayerPrefsHelper::Store().DeleteKey("version");
        if (!c.seen.empty()) Seen(c.seen);
        data().ClearValue("version");
        if (!c.saved.empty()) data().SetValue("version", c.saved);
        Running(c.running);
        EXPECT_FALSE(KestovaHelper3::ShowVersionBonus()) << c.what;
        EXPECT_EQ(SeenOnDisk(), c.seenAfter) << c.what;
        // Nothing may have been built since the test began, so this also covers the cases before.
        EXPECT_TRUE(made.empty()) << c.what;
    }
}

// Tries all four combinations of forced or not and of an empty or given address. An empty address
// falls back to the store page from SetPages.
TEST_F(VersionRewardTest, TheUpdatePromptOpensTheStoreAndClosesOnlyWhenNotForced) {
    PlatformHelper::SetPages({"", "https://store.example/kestova", "", ""});
    for (bool force : {true, false}) {
        for (const std::string url : {"", "https://example.org/update"}) {
            SCOPED_TRACE(std::string(force ? "forced " : "") + url);
            auto* scene =
                MySceneManager::GetDefault().Popup<VersionRewardScene>(KestovaHelper3::kVersionRewardScene);
            ASSERT_NE(scene, nullptr);
            int continued = 0;
            scene->OnStart("Update", "News", "Update", url, force, [&] { ++continued; });
            // The list of opened addresses grows across the loop, so the click is measured against
            // its size just before.
            const size_t opened = engine::Device::Instance().openedUrls().size();
            ButtonAt("reward_bg/reward_button")->Click();
            ASSERT_EQ(engine::Device::Instance().openedUrls().size(), opened + 1);
            EXPECT_EQ(engine::Device::Instance().openedUrls().back(),
                      url.empty() ? "https://store.example/kestova" : url);
            EXPECT_EQ(Popup(), scene) << "the prompt stays open";
            EXPECT_EQ(Popup()->transform().Find(kBg + "close_button")->gameObject().activeSelf(), !force);
            if (!force) {
                // Closing takes a moment: the callback and the empty scene stack are checked only
                // after Run.
                ButtonAt("close_button")->Click();
                Run(1);
                EXPECT_EQ(continued, 1) << "start-up goes on once the prompt has closed";
                EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr);
            }
            // A forced prompt is still open at this point. Clearing it inside the loop body also
            // matters because its callback refers to the local counter.
            MySceneManager::GetDefault().Clear();
            Run(1);
        }
    }
}

}  // namespace
}  // namespace kestova
