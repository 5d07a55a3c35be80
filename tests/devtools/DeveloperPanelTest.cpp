#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/DebugEntries.h"
#include "devtools/DebugHelper.h"
#include "devtools/DeveloperAccess.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/backend/ServerHelper.h"
#include "social/inbox/InboxSeams.h"
#include "social/inbox/ServerMessageHelper.h"
#include "tests/social/players/SocialContentFixture.h"
#include "ui/ListView.h"
#include "ui/MessageBoxScene.h"

namespace kestova {
namespace {

using Notice = Zandrell::ProtoData::Message::Message;

class DeveloperPanelTest : public SocialContentFixture {
protected:
    void SetUp() override {
        SocialContentFixture::SetUp();
        DeveloperAccess::Install(ContentAssets::DefaultContentDir());
    }
    static Notice MakeNotice(const std::string& sender, const std::string& description) {
        return Notice{"part", "m1", sender, "Support", 0, {}, {}, R"({"description":")" + description + R"("})",
                      "NOTICE"};
    }
    void PressDetails(const Notice& notice) {
        auto& notices = ServerMessageHelper::Get();
        notices.SaveMessage({notice});
        notices.GetMessageDatas()[0].buttons->at(0).onClick(nullptr);
    }
    DebugHelper* Panel() {
        PressDetails(MakeNotice("Admin", DeveloperAccess::Marker()));
        DebugHelper* panel = DebugHelper::Get();
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    static engine::GameObject& At(DebugHelper& panel, const std::string& path) {
        engine::Transform* t = panel.Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    static void Press(DebugHelper& panel, const std::string& path) {
        auto* button = At(panel, path).GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    static void Enter(DebugHelper& panel, const std::string& entry, const std::string& text,
                      const char* input = "/Input") {
        const std::string path = DebugHelper::kContent + entry;
        At(panel, path + input).GetComponent<engine::ui::InputField>()->SetText(text);
        Press(panel, path + "/Button");
    }
    static bool Open(DebugHelper& panel, const std::string& path) { return At(panel, path).activeSelf(); }
};

TEST_F(DeveloperPanelTest, OnlyAnOperatorNoticeWithTheMarkerOpensThePanel) {
    ASSERT_EQ(DeveloperAccess::Marker().size(), 25u);
    struct Case {
        const char* sender;
        std::string description;
        bool panel;
    };
    const Case cases[] = {
        {"Admin", DeveloperAccess::Marker(), true},
        {"Admin", "Welcome back", false},
        {"player-7", DeveloperAccess::Marker(), false},
        {"player-7", "Welcome back", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " / " + c.description);
        EXPECT_EQ(DeveloperAccess::IsPanelNotice(MakeNotice(c.sender, c.description), DeveloperAccess::Marker()),
                  c.panel);
        PressDetails(MakeNotice(c.sender, c.description));
        auto* box = dynamic_cast<MessageBoxScene*>(MySceneManager::GetDefault().GetTopScene());
        EXPECT_EQ(box == nullptr, c.panel) << "the ordinary notice box, unless the panel took it";
        MySceneManager::GetDefault().Clear();
        Frames(30);
    }
    EXPECT_EQ(World().FindAll<DebugHelper>(true).size(), 1u) << "one panel, made by the operator's notice";
}

TEST_F(DeveloperPanelTest, TheConsoleCapturesFromTheFirstOpeningInColour) {
    engine::LogWarning("before the panel");
    DebugHelper* panel = Panel();
    ASSERT_NE(panel, nullptr);
    engine::LogError("an error");
    engine::LogWarning("a warning");
    engine::LogInfo("a message");
    Press(*panel, "SettingButton");  // the entries are pressed in the open list, as a developer would
    Press(*panel, std::string(DebugHelper::kContent) + "HideButton");
    EXPECT_FALSE(panel->gameObject().activeSelf());
    engine::Log(engine::LogType::Exception, "while hidden");
    std::vector<std::string> texts;
    for (const auto& info : DebugHelper::logs()) texts.push_back(DebugHelper::RowText(info));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("<color=red>an error</color>"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("<color=yellow>a warning</color>"), std::string::npos);
    EXPECT_NE(texts[2].find("<color=white>a message</color>"), std::string::npos);
    EXPECT_NE(texts[3].find("<color=red>while hidden</color>"), std::string::npos);
    EXPECT_EQ(texts[0].rfind("<", 0), 0u);

    // Shown again by the next press, wired once: one capture a message, one flip a press.
    Panel();
    EXPECT_TRUE(panel->gameObject().activeSelf());
    engine::LogInfo("after the second press");
    EXPECT_EQ(DebugHelper::logs().size(), 5u);
    Press(*panel, "LogButton");
    EXPECT_TRUE(Open(*panel, "LogView"));
    Frames(2);
    auto* console = At(*panel, "LogView").GetComponent<ListView>();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->itemCount(), static_cast<int>(DebugHelper::logs().size()));
    ListViewItem* row = console->GetShownItemByItemIndex(0);
    ASSERT_NE(row, nullptr);
    row->gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_TRUE(Open(*panel, "LogDetailView"));
    auto* detail = At(*panel, "LogDetailView/Viewport/Content/Text").GetComponent<engine::ui::Text>();
    EXPECT_NE(detail->text().find("an error</color>\n"), std::string::npos) << "the stack trace follows";
    Press(*panel, "LogDetailView/Viewport/Content/Button");
    EXPECT_FALSE(Open(*panel, "LogDetailView"));
}

TEST_F(DeveloperPanelTest, TheBackKeyClosesThePanelsViewsInOrderFirst) {
    DebugHelper* panel = Panel();
    ASSERT_NE(panel, nullptr);
    int gameHandler = 0;
    EscapeInputHelper::Get().Append(PressBackEventHandler::FromFunction(&gameHandler, [&] {
        ++gameHandler;
        return true;
    }));
    Press(*panel, "SettingButton");
    Press(*panel, "LogButton");
    ASSERT_TRUE(Open(*panel, "SettingView"));
    ASSERT_TRUE(Open(*panel, "LogView"));
    Press(*panel, std::string(DebugHelper::kContent) + "LogButton");
    ASSERT_TRUE(Open(*panel, "LogTxtView"));
    auto& back = EscapeInputHelper::Get();
    back.EscapeKeyDown();
    EXPECT_FALSE(Open(*panel, "LogTxtView"));
    EXPECT_TRUE(Open(*panel, "LogView"));
    back.EscapeKeyDown();
    EXPECT_FALSE(Open(*panel, "LogView"));
    EXPECT_TRUE(Open(*panel, "SettingView"));
    back.EscapeKeyDown();
    EXPECT_FALSE(Open(*panel, "SettingView"));
    EXPECT_EQ(gameHandler, 0);
    back.EscapeKeyDown();
    EXPECT_EQ(gameHandler, 1) << "nothing open: the key goes on to the game";
}

TEST_F(DeveloperPanelTest, EntryTextsFollowTheirRules) {
    struct IntCase {
        const char* text;
        std::optional<int32_t> value;
    };
    const IntCase ints[] = {{"12", 12},         {"-5", -5}, {"0", 0},           {"2147483647", 2147483647},
                            {"-2147483648", std::numeric_limits<int32_t>::min()}, {"12x", std::nullopt},
                            {"", std::nullopt}, {"2147483648", std::nullopt},     {" 1", std::nullopt},
                            {"1.0", std::nullopt}};
    for (const IntCase& c : ints) EXPECT_EQ(DebugEntries::ParseInteger(c.text), c.value) << c.text;
    struct ScaleCase {
        const char* text;
        std::optional<float> value;
    };
    const ScaleCase scales[] = {{"2.5", 2.5f},        {"0", 0.0f},         {"-1", std::nullopt},
                                {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e40", std::nullopt},
                                {"", std::nullopt},    {"3x", std::nullopt}};
    for (const ScaleCase& c : scales) EXPECT_EQ(DebugEntries::ParseTimeScale(c.text), c.value) << c.text;
    EXPECT_EQ(DebugEntries::ServerTimeText(engine::DateTime::FromParts(2024, 3, 1, 9, 5, 7)), "2024-03-01 09:05:07");
}

TEST_F(DeveloperPanelTest, EntriesWriteWhatTheySay) {
    DebugHelper* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Press(*panel, "SettingButton");
    auto& saved = GameDataHelper::Get();
    Enter(*panel, "SafeNumberButton", "12x");
    EXPECT_TRUE(saved.GetGroupValue("Safe", "Number", nullptr).is_null()) << "a text that does not parse does nothing";
    Enter(*panel, "SafeNumberButton", "75");
    EXPECT_EQ(saved.GetGroupValue("Safe", "Number", nullptr), 75);
    EXPECT_EQ(store_->GetString(GameDataHelper::_playData).find("\"Number\""), std::string::npos)
        << "in memory only";

    Enter(*panel, "TimeScale", "-1");
    EXPECT_FLOAT_EQ(World().time().timeScale, 1.0f);
    Enter(*panel, "TimeScale", "2.5");
    EXPECT_FLOAT_EQ(World().time().timeScale, 2.5f);
    World().SetTimeScale(1);

    const engine::TimeSpan before = ServerHelper::Get().Offset();
    Enter(*panel, "ServerTime/minutes", "90");
    EXPECT_EQ((ServerHelper::Get().Offset() - before).ticks, engine::TimeSpan::FromMinutes(90).ticks);
    Enter(*panel, "ServerTime/days", "-2147483648");
    EXPECT_EQ((ServerHelper::Get().Offset() - before).ticks, engine::TimeSpan::FromMinutes(90).ticks)
        << "a shift out of the date range does nothing";

    const std::string id = saved.GetPlayerId();
    Enter(*panel, "PlayerIdButton", "");
    EXPECT_EQ(saved.GetPlayerId().size(), 36u) << "a new id in its usual form";
    EXPECT_NE(saved.GetPlayerId(), id);

    Press(*panel, std::string(DebugHelper::kContent) + "LevelCompletedButton");
    EXPECT_TRUE(MemoryStringExtensions::isShowing()) << "outside a level: only the toast";
}

}  // namespace
}  // namespace kestova
