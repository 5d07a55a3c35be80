/*
 * Tests the full settings screen and the small in-level popup: switches, quit and close buttons,
 * name editing, sub-screens, sign-in and labels. Controls are reached by their object paths, and
 * results are read from the saved game data, the audio volumes and the scene managers. Both popups
 * work on the same mute flags, so a change in one has to show in the other. The quit action given
 * on opening must also survive a visit to a sub-screen, which the quits counter shows.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "framework/AudioHelper.h"
#include "framework/GameDataHelper.h"
#include "social/players/AvatarScene.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/StartUpHooks.h"
#include "social/settings/AboutScene.h"
#include "social/settings/LanguageScene.h"
#include "social/settings/MiniSettingScene.h"
#include "social/settings/MuteSwitch.h"
#include "social/settings/ReportScene.h"
#include "social/settings/SettingScene.h"
#include "tests/social/settings/SettingsFixture.h"
#include "ui/MessageBoxScene.h"
#include "ui/Switches.h"

namespace kestova {
namespace {

const std::string kTop = "Canvas/parent/bg/SETTING/TOP/";
const std::string kMiddle = "Canvas/parent/bg/SETTING/Middle/";

class SettingSceneTest : public SettingsFixture {
protected:
    SettingScene& Open() {
        // The action stands for the room's own way out. Tests that do not need it call
        // SettingScene::Open with an empty one.
        SettingScene* s = SettingScene::Open([this] { ++quits; });
        EXPECT_NE(s, nullptr);
        Seconds(1);
        return *s;
    }
    int quits = 0;
};

// Both popups carry the same two switches on the same saved flags.
TEST_F(SettingSceneTest, SwitchesShowTheSavedFlagAndSaveEveryTap) {
    struct Popup {
        const char* name;
        std::function<BaseScene*()> open;
        std::string sound;
        std::string music;
    };
    const Popup popups[] = {
        {"settings", [] { return SettingScene::Open({}); }, kTop + "layouts/sound_btn", kTop + "layouts/music_btn"},
        {"in level", [] { return MiniSettingScene::Open({}); }, "Canvas/CommonPopup/bg/btn_sound",
         "Canvas/CommonPopup/bg/btn_music"},
    };
    struct Saved {
        const char* name;
        Json value;  // null: absent
        bool muted;
    };
    // Only the JSON boolean true mutes. The text "true" and the number 1 count as not muted, just
    // like a missing flag.
    const Saved saved[] = {{"absent", Json(), false}, {"true", true, true},   {"false", false, false},
                           {"text", "true", false},   {"number", 1, false}};
    for (const auto& p : popups) {
        for (const auto& v : saved) {
            SCOPED_TRACE(std::string(p.name) + " / " + v.name);
            GameDataHelper::Get().jsonValue() = Json::object();
            if (!v.value.is_null()) GameDataHelper::Get().SetValue(MuteSwitch::kMusicKey, v.value);
            // Deleted after the flag is set, so that anything SetValue may have saved is gone and
            // the key can only reappear if opening the popup writes.
            store_->DeleteKey(GameDataHelper::_playData);
            BaseScene* s = p.open();
            ASSERT_NE(s, nullptr);
            Seconds(1);
            auto* music = Get<UIToggle>(*s, p.music);
            auto* sound = Get<UIToggle>(*s, p.sound);
            ASSERT_TRUE(music && sound);
            // The switch state is the opposite of the saved flag: a stored true gives state false.
            EXPECT_EQ(music->GetState(), !v.muted) << "the light look is the playing one";
            EXPECT_TRUE(sound->GetState());
            EXPECT_FALSE(store_->HasKey(GameDataHelper::_playData)) << "opening writes nothing";

            Tap(*s, p.music);
            // The tap stores the opposite of the flag as it was read, and as a real boolean. The
            // number 1 was read as not muted, so it is replaced by true and the volume drops to 0.
            EXPECT_EQ(OnDisk()[MuteSwitch::kMusicKey], !v.muted) << "saved at once";
            EXPECT_EQ(AudioHelper::GetMusic(World()).volume, v.muted ? AudioHelper::kUnmutedVolume : 0.f);
            // Two taps bring sound back to where it started, but now with an explicit false on
            // disk where the flag was absent.
            Tap(*s, p.sound);
            Tap(*s, p.sound);
            EXPECT_EQ(OnDisk()[MuteSwitch::kSoundKey], false);
            EXPECT_EQ(AudioHelper::GetSound(World()).volume, AudioHelper::kUnmutedVolume);
            MySceneManager::GetDefault().Close(s);
            Seconds(1);
        }
    }
}

TEST_F(SettingSceneTest, MutingInTheLevelShowsMutedInTheSettings) {
    MiniSettingScene* mini = MiniSettingScene::Open({});
    ASSERT_NE(mini, nullptr);
    Seconds(1);
    Tap(*mini, "Canvas/CommonPopup/bg/btn_music");
    EXPECT_EQ(AudioHelper::GetMusic(World()).volume, 0.f);
    // Closed before the settings open, so the second popup has to take its state from the shared
    // flag. Only music was tapped, so sound still shows as playing.
    MySceneManager::GetDefault().Close(mini);
    Seconds(1);
    SettingScene& s = Open();
    EXPECT_FALSE(Get<UIToggle>(s, kTop + "layouts/music_btn")->GetState());
    EXPECT_TRUE(Get<UIToggle>(s, kTop + "layouts/sound_btn")->GetState());
}

TEST_F(SettingSceneTest, QuitClosesThenRunsTheAction) {
    int left = 0;
    MiniSettingScene* mini = MiniSettingScene::Open([&] {
        // Checked inside the action, at the moment it runs, because a check after the tap could
        // not tell which of the two came first.
        EXPECT_EQ(Top<MiniSettingScene>(), nullptr) << "closed first";
        ++left;
    });
    ASSERT_NE(mini, nullptr);
    Seconds(1);
    Tap(*mini, "Canvas/CommonPopup/bg/btn_quit");
    // No time passes between the tap and this check, so the small popup has to run its action
    // within the tap itself.
    EXPECT_EQ(left, 1);

    SettingScene& s = Open();
    Tap(s, kMiddle + "quit_btn");
    Seconds(1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Top<SettingScene>(), nullptr);

    // The corner button goes back to the room without leaving the game.
    const std::pair<std::function<BaseScene*()>, const char*> corners[] = {
        {[] { return SettingScene::Open({}); }, "Canvas/parent/bg/close"},
        {[] { return MiniSettingScene::Open({}); }, "Canvas/CommonPopup/bg/close"}};
    for (const auto& [open, close] : corners) {
        BaseScene* popup = open();
        ASSERT_NE(popup, nullptr);
        Seconds(1);
        Tap(*popup, close);
        Seconds(1);
        EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr) << close;
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(left, 1);
}

TEST_F(SettingSceneTest, NameEditsFollowTheNameRule) {
    // Set before the screen opens, since the field takes its first text from the stored name.
    GameDataHelper::Get().SetGroupValue("player", "name", "Mira");
    std::vector<std::string> sent;
    // Stands in for sending the profile and collects the names, so an edit that sends nothing
    // leaves the list empty.
    StartUpHooks::Get().profile = [&](const std::string& name, const std::string&) { sent.push_back(name); };
    struct Case {
        const char* name;
        const char* typed;
        bool sends;
        const char* stored;
    };
    // The order matters, because all cases run on one open screen and the stored name carries
    // over. The first three rely on "Mira". The padded name comes after "Tobin" was stored, so
    // once trimmed it equals the current name and is not sent.
    const Case cases[] = {
        {"empty", "", false, "Mira"},
        {"only spaces", "   ", false, "Mira"},
        {"same name", "Mira", false, "Mira"},
        {"new name", "Tobin", true, "Tobin"},
        {"padded name", "  Tobin  ", false, "Tobin"},
    };
    SettingScene& s = Open();
    auto* field = Get<engine::ui::InputField>(s, kTop + "bg_name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Mira");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        // Fills the field silently and then raises the end of the edit by hand, so each case gives
        // exactly one such event.
        field->SetTextWithoutNotify(c.typed);
        field->onEndEdit().Invoke(field->text());
        EXPECT_EQ(sent.size(), c.sends ? 1u : 0u);
        EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "name", Json()), c.stored);
    }
    // The new name is stored first and announced second, because the field reads it again when
    // onSelfChanged fires.
    GameDataHelper::Get().SetGroupValue("player", "name", "Renamed");
    CityPlayerHelper::Get().onSelfChanged.Invoke();
    EXPECT_EQ(field->text(), "Renamed") << "the field follows the player";
}

TEST_F(SettingSceneTest, SubScreensReopenSettingsWithTheFirstQuitAction) {
    struct Case {
        const char* button;
        std::function<void(BaseScene&)> leave;
        bool reopens;
    };
    // Leaving by the close or done button reopens the settings. Choosing a language is the
    // exception: it closes its popup without returning, so the same button appears twice with
    // different results.
    const Case cases[] = {
        {"Middle/about_btn", [](BaseScene& sub) { Tap(sub, "Canvas/CommonPopup/bg/Close"); }, true},
        {"Middle/support_btn", [](BaseScene& sub) { Tap(sub, ReportScene::kClose); }, true},
        {"Middle/language_btn", [](BaseScene& sub) { Tap(sub, "Canvas/CommonPopup/bg/Close"); }, true},
        {"Middle/language_btn",
         [](BaseScene& sub) {
             engine::Transform* content = At(sub, LanguageScene::kContent);
             ASSERT_TRUE(content && content->childCount() > 0);
             content->GetChild(0)->gameObject().GetComponent<engine::ui::Button>()->Click();
         },
         false},
        {"TOP/avatar_btn", [](BaseScene& sub) { Tap(sub, AvatarScene::kDone); }, true},
        {"TOP/bg_name/modify", [](BaseScene& sub) { Tap(sub, AvatarScene::kDone); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Reset for each case, so the final count of 1 belongs to this round's reopened screen
        // alone.
        quits = 0;
        SettingScene& s = Open();
        Tap(s, std::string("Canvas/parent/bg/SETTING/") + c.button);
        Seconds(1);
        BaseScene* sub = MySceneManager::GetDefault().GetTopScene();
        ASSERT_NE(sub, nullptr);
        // The sub-screen takes the place of the settings instead of lying on top of them, which is
        // why they have to be opened anew on return.
        ASSERT_EQ(dynamic_cast<SettingScene*>(sub), nullptr) << "the settings screen closed";
        c.leave(*sub);
        Seconds(1);
        SettingScene* again = Top<SettingScene>();
        EXPECT_EQ(again != nullptr, c.reopens);
        // After a language choice there is no settings screen to quit, and the next case opens its
        // own.
        if (!again) continue;
        // Quitting proves that the first action was handed on, and it also closes the reopened
        // screen before the next case.
        Tap(*again, kMiddle + "quit_btn");
        Seconds(1);
        EXPECT_EQ(quits, 1) << "the room's action, carried over";
    }
}

TEST_F(SettingSceneTest, SignInButtonFollowsTheSession) {
    InitNetwork();
    SettingScene& s = Open();
    const std::string fb = kTop + "layouts/fb_btn";
    EXPECT_FALSE(At(s, kTop + "layouts/apple_btn")->gameObject().activeSelf()) << "only the social network";
    auto* look = Get<UIComplex>(s, fb);
    ASSERT_NE(look, nullptr);
    // The default look is the signed-out one. It is checked again after each step, next to the
    // session state.
    EXPECT_TRUE(look->IsDefault);

    // The outcome is scripted before the tap that uses it. A cancelled attempt comes first, while
    // there is no session that could hide a wrong change of look.
    net_->ScriptLogin({engine::SimulatedSocialNetwork::LoginScript::Kind::Cancel, "", ""});
    Tap(s, fb);
    Frames();
    EXPECT_TRUE(look->IsDefault) << "a cancelled sign-in leaves it";

    net_->ScriptLogin({engine::SimulatedSocialNetwork::LoginScript::Kind::SignIn, "100001", ""});
    Tap(s, fb);
    Frames();
    ASSERT_TRUE(MySocialHelper::IsLogin());
    EXPECT_FALSE(look->IsDefault) << "the signed-in look";

    // No has to come first: it keeps the session, so the next tap asks again. After yes the player
    // is signed out, and the same button would start a sign-in instead of showing the box.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Tap(s, fb);
        Seconds(1);
        auto* box = dynamic_cast<MessageBoxScene*>(MySceneManager::GetFront().GetTopScene());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextAt(*box, MessageBoxScene::kTitle), "Sign out?");
        engine::Transform* buttons = At(*box, MessageBoxScene::kButtons);
        ASSERT_TRUE(buttons && buttons->childCount() == 2);
        // Child 0 is yes and child 1 is no.
        buttons->GetChild(yes ? 0 : 1)->gameObject().GetComponent<engine::ui::Button>()->Click();
        Seconds(1);
        EXPECT_EQ(MySceneManager::GetFront().GetTopScene(), nullptr) << "the box closed";
        EXPECT_EQ(MySocialHelper::IsLogin(), !yes);
        EXPECT_EQ(look->IsDefault, yes);
    }
}

TEST_F(SettingSceneTest, LabelsAndTheMoreGamesList) {
    SettingScene& s = Open();
    engine::Transform* games = At(s, "Canvas/parent/bg/MORE/GameList/Viewport/Content");
    // The count is tied to the shipped list, so adding a game there means changing it here.
    ASSERT_TRUE(games && games->childCount() == 1) << "one game in the shipped list";
    auto* icon = games->GetChild(0)->Find("icon")->gameObject().GetComponent<engine::ui::Image>();
    EXPECT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(TextAt(s, "Canvas/parent/bg/SETTING/Bottom/id"), "Player ID: " + GameDataHelper::Get().GetPlayerId());
    // rfind with position 0 can only match at the very start, so this checks the prefix and leaves
    // the version itself open.
    EXPECT_EQ(TextAt(s, "Canvas/parent/bg/SETTING/Bottom/version").rfind("Version ", 0), 0u);
}

}  // namespace
}  // namespace kestova
