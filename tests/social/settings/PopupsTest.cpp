/*
 * Exercises the report, language and share popups, along with the static helpers that format the
 * support e-mail and filter game addresses. The popup tests open a scene, run the clock for a
 * second, act through its buttons or fields, and then look at the top scene, the toast, the stored
 * preferences or the requests the test server received. Counters in the actions handed to the
 * openers tell a close that returns to the caller from one that does not.
 */
#include <gtest/gtest.h>

#include "app/SettingsInstall.h"
#include "engine/platform/Device.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/PlayerPrefsHelper.h"
#include "protocol/Message.h"
#include "social/inbox/InboxHooks.h"
#include "social/settings/AboutScene.h"
#include "social/settings/LanguageScene.h"
#include "social/settings/MoreGameUI.h"
#include "social/settings/ReportScene.h"
#include "social/settings/SettingScene.h"
#include "social/settings/ShareScene.h"
#include "tests/social/settings/SettingsFixture.h"
#include "ui/KestovaHelper2.h"

namespace kestova {
namespace {

namespace MS = Zandrell::ProtoData::Message;

class ReportTest : public SettingsFixture {
protected:
    ReportScene& Open(const std::string& title, std::function<void()> action = {}) {
        ReportScene* s = ReportScene::Open(std::move(action), title);
        EXPECT_NE(s, nullptr);
        Seconds(1);
        return *s;
    }
    // Decodes what the server received on command 501, in order of arrival. A body that does not
    // deserialize is left out, so an empty result means that no readable report came in.
    std::vector<MS::SendRequest> Reports() {
        std::vector<MS::SendRequest> out;
        for (const auto& r : server_.ReceivedOn("/container/message/501")) {
            const std::vector<std::uint8_t> bytes(r.args.begin(), r.args.end());
            if (auto decoded = Zandrell::ProtoData::ProtoDataUtility::Deserialize<MS::SendRequest>(bytes))
                out.push_back(*decoded);
        }
        return out;
    }
};

TEST_F(ReportTest, SubmitIsLiveOnlyWithText) {
    ReportScene& s = Open("Support");
    auto* submit = Get<engine::ui::Button>(s, ReportScene::kSubmit);
    auto* field = Get<engine::ui::InputField>(s, ReportScene::kInput);
    ASSERT_TRUE(submit && field);
    EXPECT_FALSE(submit->interactable());
    // SetText has to notify the popup, since the button's state follows the field both ways: on
    // with one character, off again when the text is emptied.
    field->SetText("x");
    EXPECT_TRUE(submit->interactable());
    field->SetText("");
    EXPECT_FALSE(submit->interactable());
    // 1500 characters are more than the field takes, so what remains is exactly kMaxCharacters
    // long.
    field->SetText(std::string(1500, 'a'));
    EXPECT_EQ(field->text().size(), static_cast<size_t>(ReportScene::kMaxCharacters)) << "typed text is bounded";
}

TEST_F(ReportTest, ASentReportClosesAndAFailedOneKeepsTheText) {
    int returned = 0;
    ReportScene& s = Open("Purchase Faild", [&] { ++returned; });
    auto* field = Get<engine::ui::InputField>(s, ReportScene::kInput);
    ASSERT_NE(field, nullptr);

    // Scripted before the tap, so that the first send meets a dropped connection. The second tap
    // has no script of its own and is expected to get through.
    server_.Script("/container/message/501", testing::BackendTestServer::Reply::Close());
    field->SetText("The sofa floats");
    Tap(s, ReportScene::kSubmit);
    EXPECT_FALSE(field->interactable()) << "held while sending";
    // The field's lock doubles as the signal for the answer: the tap locks it, and the failure
    // unlocks it with the text still in place for another try.
    ASSERT_TRUE(PumpUntil([&] { return field->interactable(); }));
    EXPECT_EQ(Top<ReportScene>(), &s) << "still open";
    EXPECT_EQ(field->text(), "The sofa floats");
    EXPECT_TRUE(Get<engine::ui::Button>(s, ReportScene::kSubmit)->interactable());
    EXPECT_TRUE(MemoryStringExtensions::isShowing());

    Tap(s, ReportScene::kSubmit);
    // Success shows as the popup leaving the top. From here on the checks read only the server and
    // the counter, not the closed popup or its field.
    ASSERT_TRUE(PumpUntil([&] { return Top<ReportScene>() == nullptr; }));
    const auto sent = Reports();
    ASSERT_FALSE(sent.empty());
    // The last request is the one that counts, so it does not matter whether the server also
    // recorded the dropped attempt.
    EXPECT_EQ(sent.back().ReceiverId, "Admin");
    // Content is itself JSON text and is compared as a string, so key order and spacing matter.
    // The title is the one given to Open, the description is the typed text.
    EXPECT_EQ(sent.back().Content, R"({"title":"Purchase Faild","description":"The sofa floats"})");
    EXPECT_EQ(returned, 0) << "a sent report does not return";
}

TEST_F(ReportTest, TheSeamsOpenThePopups) {
    InstallSettings(ContentAssets::DefaultContentDir());
    // Goes through the inbox hook that InstallSettings connects instead of calling
    // ReportScene::Open, so the wiring is tested along with the popup.
    InboxHooks::Get().OpenReport("Support");
    Seconds(1);
    ReportScene* report = Top<ReportScene>();
    ASSERT_NE(report, nullptr);
    Tap(*report, ReportScene::kClose);
    Seconds(1);
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr) << "no return action from the inbox";
}

TEST_F(ReportTest, TheEmailBodyLinesUpNamesAndValues) {
    // Names are padded on the right to 30 characters and values on the left to 65: "version" has 7
    // and gets 23 spaces, "1.2" has 3 and gets 62. The 40 and 70 characters used next exceed both
    // widths, so they get no padding and stay whole.
    EXPECT_EQ(AboutScene::FieldLine("version", "1.2"),
              "version" + std::string(23, ' ') + "||" + std::string(62, ' ') + "1.2\n");
    const std::string longName(40, 'n');
    EXPECT_EQ(AboutScene::FieldLine(longName, std::string(70, 'v')), longName + "||" + std::string(70, 'v') + "\n")
        << "nothing is cut";

    const std::string body = AboutScene::EmailBody();
    // The body opens with a line of 70 equals signs, 71 characters with its line break, and ends
    // with the same 70 signs without a break.
    EXPECT_EQ(body.substr(0, 71), std::string(70, '=') + "\n");
    EXPECT_EQ(body.substr(body.size() - 70), std::string(70, '='));
    EXPECT_NE(body.find(AboutScene::FieldLine("socialPlatform", "Guest")), std::string::npos);
    EXPECT_NE(body.find(AboutScene::FieldLine("socailId", "")), std::string::npos);
    EXPECT_NE(body.find(AboutScene::FieldLine("playerId", GameDataHelper::Get().GetPlayerId())), std::string::npos);
    const char* order[] = {"version", "playerId", "country", "socialPlatform", "socailId", "deviceName",
                           "systemMemorySize"};
    size_t at = 0;
    for (const char* name : order) {
        // The line break before and the space after make this match a whole name at the start of a
        // line. Searching on from just past the last hit enforces the order, and the first field
        // qualifies too because the line of equals signs precedes it.
        const size_t found = body.find("\n" + std::string(name) + " ", at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found + 1;
    }
}

TEST_F(ReportTest, MoreGamesOpenOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Only the http and https forms pass. Other schemes, an empty string and a bare "HTTPS"
    // without an address are refused.
    const Case cases[] = {{"https://example.com/game", true}, {"http://example.com", true},
                          {"file:///etc/passwd", false},     {"javascript:alert(1)", false},
                          {"", false},                        {"HTTPS", false}};
    for (const auto& c : cases) EXPECT_EQ(MoreGameUI::IsWebAddress(c.url), c.opens) << c.url;
}

class LanguageTest : public SettingsFixture {
protected:
    LanguageScene& Open(std::function<void()> action = {}) {
        LanguageScene* s = LanguageScene::Open(std::move(action));
        EXPECT_NE(s, nullptr);
        Seconds(1);
        return *s;
    }
    // The loader name of each button's template, in order, with its title.
    std::vector<std::pair<std::string, std::string>> Buttons(LanguageScene& s) {
        std::vector<std::pair<std::string, std::string>> out;
        engine::Transform* content = At(s, LanguageScene::kContent);
        // Without the content node the list stays empty, and the caller's size check reports it.
        if (!content) return out;
        for (int i = 0; i < content->childCount(); ++i) {
            engine::Transform* item = content->GetChild(i);
            auto* text = item->Find("label") ? item->Find("label")->gameObject().GetComponent<engine::ui::Text>() : nullptr;
            out.emplace_back(item->gameObject().name(), text ? text->text() : "?");
        }
        return out;
    }
};

TEST_F(LanguageTest, ComingSoonAndCurrentAreMarked) {
    struct Case {
        const char* stored;  // nullptr: none
        const char* yellow;
    };
    // The case without a stored value has to stay first: it writes nothing, so after another case
    // it would find that one's preference. "German" is coming soon and "../English" is not a valid
    // name, so both fall back to English as the marked button.
    const Case cases[] = {{nullptr, "English"}, {"German", "English"}, {"English", "English"}, {"../English", "English"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "-");
        if (c.stored) PlayerPrefsHelper::SetRaw("Language", c.stored);
        LanguageScene& s = Open();
        const auto buttons = Buttons(s);
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(buttons[0].second, "English");
        EXPECT_NE(buttons[0].first.find("inbox_yellow_btn"), std::string::npos) << buttons[0].first;
        EXPECT_NE(buttons[1].first.find("inbox_gray_btn"), std::string::npos) << buttons[1].first;
        EXPECT_NE(buttons[2].first.find("inbox_gray_btn"), std::string::npos) << buttons[2].first;
        MySceneManager::GetDefault().Close(&s);
        Seconds(1);
    }
    // A name is not taken as a path: one that climbs out and leads to an English entry is still
    // refused, only the plain name counts.
    EXPECT_FALSE(LanguageScene::IsAvailable("../NormalRegions/English"));
    EXPECT_TRUE(LanguageScene::IsAvailable("English"));
}

TEST_F(LanguageTest, ComingSoonOnlyToastsAndAChoiceStoresAndClosesWithoutReturning) {
    int returned = 0;
    LanguageScene& s = Open([&] { ++returned; });
    engine::Transform* content = At(s, LanguageScene::kContent);
    ASSERT_TRUE(content && content->childCount() == 3);
    // Child 1 is one of the gray entries. Tapping it shows a toast, stores nothing and leaves the
    // popup open.
    content->GetChild(1)->gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_TRUE(MemoryStringExtensions::isShowing());
    EXPECT_FALSE(PlayerPrefsHelper::Store().HasKey("Language"));
    EXPECT_EQ(Top<LanguageScene>(), &s);

    // English is already the current language here, so choosing it changes no setting in effect.
    // It is still stored and the tables are still reloaded, which shows as a different result for
    // the same table name.
    const auto before = LocalizationHelper::Get("NormalRegions");
    content->GetChild(0)->gameObject().GetComponent<engine::ui::Button>()->Click();
    Seconds(1);
    EXPECT_EQ(PlayerPrefsHelper::GetRaw("Language"), "English");
    EXPECT_NE(LocalizationHelper::Get("NormalRegions"), before) << "tables are read again";
    EXPECT_EQ(Top<LanguageScene>(), nullptr);
    // A choice closes the popup without running the opener's action, unlike its close button,
    // which does return.
    EXPECT_EQ(returned, 0);
}

class ShareTest : public SettingsFixture {};

TEST_F(ShareTest, TheShareButtonDoesNothingAndItsCloseButtonRunsTheOpenersAction) {
    int closed = 0;
    KestovaHelper2::ShareScreenshot("title", "subject", [&] { ++closed; });
    Seconds(1);
    ShareScene* s = Top<ShareScene>();
    ASSERT_NE(s, nullptr);
    auto* share = Get<engine::ui::Button>(*s, ShareScene::kShare);
    ASSERT_NE(share, nullptr);
    // The tap must neither close the popup nor count as a close, so the opener's action has not
    // run yet.
    share->Click();
    Seconds(1);
    EXPECT_EQ(Top<ShareScene>(), s) << "sharing is not offered";
    EXPECT_EQ(closed, 0);
    Tap(*s, "Canvas/background/close");
    Seconds(1);
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace kestova
