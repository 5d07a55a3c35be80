/*
 * Drives the developer panel through its own buttons and input fields, in a headless world with
 * the shipped content. A notice from the operator is saved and its details button pressed, which
 * runs the installed hook and opens the panel; the tests then press entries by their path and look
 * at what changed in the saved data, clock, scenes, log or running level. Most entries sit in a
 * list that has to be opened first with the settings button. The panel is a single shared object,
 * so pressing a second notice shows the same one again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "board/boosters/StepOverLogic.h"
#include "board/boosters/TimeOverLogic.h"
#include "board/model/LevelFiles.h"
#include "devtools/DebugEntries.h"
#include "devtools/DebugHelper.h"
#include "devtools/DeveloperAccess.h"
#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MetaConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/backend/ServerHelper.h"
#include "level/PlayScene.h"
#include "meta/MyStoryHelper.h"
#include "social/inbox/InboxHooks.h"
#include "social/inbox/ServerMessageHelper.h"
#include "tests/social/players/SocialContentFixture.h"
#include "tests/support/JsonText.h"
#include "ui/ListView.h"
#include "ui/MessageBoxScene.h"

namespace kestova {
namespace {

using Notice = Zandrell::ProtoData::Message::Message;

// Adds the room bundle and the panel hook to the base fixture, along with helpers that find, press
// and fill in entries the way a developer would by hand.
class DeveloperPanelTest : public SocialContentFixture {
protected:
    // The shipped text for a key, so a test can compare what is shown without spelling the text
    // out.
    static std::string Normal(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }
    // The base fixture goes first, since the room bundle and the hook are added on top of what it
    // sets up.
    void SetUp() override {
        SocialContentFixture::SetUp();
        // The town's rooms, for the room entries.
        auto city = engine::CollectBundleEntries(ContentAssets::DefaultContentDir() / "bundles" / "city.assetbundle");
        ASSERT_TRUE(city);
        // The loose files are packed into a bundle in memory and loaded from there, so nothing is
        // written to disk.
        auto bytes = engine::WriteBundle("city.assetbundle", std::move(*city));
        ASSERT_TRUE(bytes);
        engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), "city.assetbundle");
        InboxHooks::Get().developerPanel = [](const Notice& notice) {
            return DeveloperAccess::OpenPanel(notice, ContentAssets::DefaultContentDir());
        };
    }
    // The description is pasted into the JSON text without escaping, so it must not contain quotes
    // or backslashes.
    static Notice MakeNotice(const std::string& sender, const std::string& description) {
        return Notice{"part", "m1", sender, "Support", 0, {}, {}, R"({"description":")" + description + R"("})",
                      "NOTICE"};
    }
    // Takes the notice at index 0 as the one just saved and its first button as the details
    // button.
    void PressDetails(const Notice& notice) {
        auto& notices = ServerMessageHelper::Get();
        notices.SaveMessage({notice});
        notices.GetMessageDatas()[0].buttons->at(0).onClick(nullptr);
    }
    // Goes through the notice rather than creating the panel directly, so calling it again is a
    // second press. A failed check here does not stop the test, which is why callers assert the
    // pointer once more.
    DebugHelper* Panel() {
        PressDetails(MakeNotice("Admin", DeveloperAccess::Marker()));
        DebugHelper* panel = DebugHelper::Get();
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // Paths start at the panel's root. The result is a reference, so the path has to exist; a
    // wrong one is named in the failure message.
    static engine::GameObject& At(DebugHelper& panel, const std::string& path) {
        engine::Transform* t = panel.Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // The assertion leaves this helper alone, and the calling test goes on after it.
    static void Press(DebugHelper& panel, const std::string& path) {
        auto* button = At(panel, path).GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    // Types the text first and then presses the entry's button, which is what applies it. For
    // "TimeScale" that means the Input and Button children of that entry; "ServerTime/minutes"
    // reaches one level deeper in the same way.
    static void Enter(DebugHelper& panel, const std::string& entry, const std::string& text,
                      const char* input = "/Input") {
        const std::string path = DebugHelper::kContent + entry;
        At(panel, path + input).GetComponent<engine::ui::InputField>()->SetText(text);
        Press(panel, path + "/Button");
    }
    // Reads the object's own active flag, not whether its parents are active.
    static bool Open(DebugHelper& panel, const std::string& path) { return At(panel, path).activeSelf(); }
    // The text of the newest toast on the overlay; empty when none shows.
    std::string ToastText() {
        // New toasts are added at the end of the overlay, so its last child is the newest.
        engine::GameObject* overlay = World().FindByName("UIEffect");
        if (!overlay || overlay->transform().childCount() == 0) return {};
        auto& last = overlay->transform().GetChild(overlay->transform().childCount() - 1)->gameObject();
        auto* text = last.GetComponentInChildren<engine::ui::Text>();
        return text ? text->text() : std::string();
    }
};

TEST_F(DeveloperPanelTest, OnlyAnOperatorNoticeWithTheMarkerOpensThePanel) {
    // A marker that came out cut short would make the cases below prove little, so its length is
    // checked first.
    ASSERT_EQ(DeveloperAccess::Marker().size(), 25u);
    struct Case {
        const char* sender;
        std::string description;
        bool panel;
    };
    // Sender and description are varied independently: of the four combinations, just the one with
    // both right may open the panel.
    const Case cases[] = {
        {"Admin", DeveloperAccess::Marker(), true},
        {"Admin", "Welcome back", false},
        {"player-7", DeveloperAccess::Marker(), false},
        {"player-7", "Welcome back", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " / " + c.description);
        // Checks the decision by itself first; the press below then takes the same notice along
        // the real path.
        EXPECT_EQ(DeveloperAccess::IsPanelNotice(MakeNotice(c.sender, c.description), DeveloperAccess::Marker()),
                  c.panel);
        PressDetails(MakeNotice(c.sender, c.description));
        auto* box = dynamic_cast<MessageBoxScene*>(MySceneManager::GetDefault().GetTopScene());
        EXPECT_EQ(box == nullptr, c.panel) << "the ordinary notice box, unless the panel took it";
        // Removes the box and gives it 30 frames to go, so the next case does not find it still on
        // top.
        MySceneManager::GetDefault().Clear();
        Frames(30);
    }
    EXPECT_EQ(World().FindAll<DebugHelper>(true).size(), 1u) << "one panel, made by the operator's notice";
}

TEST_F(DeveloperPanelTest, TheConsoleCapturesFromTheFirstOpeningInColour) {
    // Logged before the panel exists, so it must not turn up in the captured rows.
    engine::LogWarning("before the panel");
    DebugHelper* panel = Panel();
    ASSERT_NE(panel, nullptr);
    engine::LogError("an error");
    engine::LogWarning("a warning");
    engine::LogInfo("a message");
    Press(*panel, "SettingButton");  // the entries are pressed in the open list, as a developer would
    Press(*panel, std::string(DebugHelper::kContent) + "HideButton");
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Hiding the panel does not stop the capture.
    engine::Log(engine::LogType::Exception, "while hidden");
    std::vector<std::string> texts;
    for (const auto& info : DebugHelper::logs()) texts.push_back(DebugHelper::RowText(info));
    // Three messages with the panel shown and one while hidden; the warning from before would make
    // it five.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("<color=red>an error</color>"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("<color=yellow>a warning</color>"), std::string::npos);
    EXPECT_NE(texts[2].find("<color=white>a message</color>"), std::string::npos);
    EXPECT_NE(texts[3].find("<color=red>while hidden</color>"), std::string::npos);
    // A match at position 0 means the row opens with its colour tag.
    EXPECT_EQ(texts[0].rfind("<", 0), 0u);

    // Shown again by the next press, wired once: one capture a message, one flip a press.
    Panel();
    EXPECT_TRUE(panel->gameObject().activeSelf());
    engine::LogInfo("after the second press");
    // Four rows and the new message make 5. Wiring the panel again on the second press would
    // capture the message twice and give 6.
    EXPECT_EQ(DebugHelper::logs().size(), 5u);
    // For the same reason a single press has to leave the log open: a button wired twice would
    // flip it open and shut again.
    Press(*panel, "LogButton");
    EXPECT_TRUE(Open(*panel, "LogView"));
    // The list needs frames to build its rows before one can be pressed.
    Frames(2);
    auto* console = At(*panel, "LogView").GetComponent<ListView>();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->itemCount(), static_cast<int>(DebugHelper::logs().size()));
    // Row 0 is the oldest message, the red error.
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
    // The counter's address serves as the handler's identity. The handler is added after the panel
    // opened, so the panel coming first cannot be due to later registration.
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
    // The views close one per press: the log text, then the log, then the entry list, whatever
    // order they were opened in.
    back.EscapeKeyDown();
    EXPECT_FALSE(Open(*panel, "LogTxtView"));
    EXPECT_TRUE(Open(*panel, "LogView"));
    back.EscapeKeyDown();
    EXPECT_FALSE(Open(*panel, "LogView"));
    EXPECT_TRUE(Open(*panel, "SettingView"));
    back.EscapeKeyDown();
    EXPECT_FALSE(Open(*panel, "SettingView"));
    // Each of the three presses was used up by the panel and none reached the game.
    EXPECT_EQ(gameHandler, 0);
    back.EscapeKeyDown();
    EXPECT_EQ(gameHandler, 1) << "nothing open: the key goes on to the game";
}

TEST_F(DeveloperPanelTest, EntryTextsFollowTheirRules) {
    struct IntCase {
        const char* text;
        std::optional<int32_t> value;
    };
    // The whole text has to be a number that fits 32 bits: 2147483647 is the largest, and one more
    // is refused rather than wrapped. Trailing letters, a leading space and a decimal point are
    // refused as well.
    const IntCase ints[] = {{"12", 12},         {"-5", -5}, {"0", 0},           {"2147483647", 2147483647},
                            {"-2147483648", std::numeric_limits<int32_t>::min()}, {"12x", std::nullopt},
                            {"", std::nullopt}, {"2147483648", std::nullopt},     {" 1", std::nullopt},
                            {"1.0", std::nullopt}};
    for (const IntCase& c : ints) EXPECT_EQ(DebugEntries::ParseInteger(c.text), c.value) << c.text;
    struct ScaleCase {
        const char* text;
        std::optional<float> value;
    };
    // Zero is allowed and stops the clock. Negative and non-finite values are refused, and so is
    // 1e40, which is beyond the largest float of about 3.4e38.
    const ScaleCase scales[] = {{"2.5", 2.5f},        {"0", 0.0f},         {"-1", std::nullopt},
                                {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e40", std::nullopt},
                                {"", std::nullopt},    {"3x", std::nullopt}};
    for (const ScaleCase& c : scales) EXPECT_EQ(DebugEntries::ParseTimeScale(c.text), c.value) << c.text;
    // Month, day, hour, minute and second are padded to two digits.
    EXPECT_EQ(DebugEntries::ServerTimeText(engine::DateTime::FromParts(2024, 3, 1, 9, 5, 7)), "2024-03-01 09:05:07");
}

TEST_F(DeveloperPanelTest, EntriesWriteWhatTheySay) {
    DebugHelper* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Press(*panel, "SettingButton");
    auto& saved = GameDataHelper::Get();
    // The bad text goes first, while the value is still unset, so a null afterwards shows that
    // nothing was written.
    Enter(*panel, "SafeNumberButton", "12x");
    EXPECT_TRUE(saved.GetGroupValue("Safe", "Number", nullptr).is_null()) << "a text that does not parse does nothing";
    Enter(*panel, "SafeNumberButton", "75");
    EXPECT_EQ(saved.GetGroupValue("Safe", "Number", nullptr), 75);
    EXPECT_EQ(store_->GetString(GameDataHelper::_playData).find("\"Number\""), std::string::npos)
        << "in memory only";

    Enter(*panel, "TimeScale", "-1");
    // The refused -1 leaves the scale at its normal 1.
    EXPECT_FLOAT_EQ(World().time().timeScale, 1.0f);
    Enter(*panel, "TimeScale", "2.5");
    EXPECT_FLOAT_EQ(World().time().timeScale, 2.5f);
    // Put back to normal because the waits further down depend on the game clock.
    World().SetTimeScale(1);

    // Later values are compared with this one, so the test does not depend on the offset it starts
    // from.
    const engine::TimeSpan before = ServerHelper::Get().Offset();
    Enter(*panel, "ServerTime/minutes", "90");
    EXPECT_EQ((ServerHelper::Get().Offset() - before).ticks, engine::TimeSpan::FromMinutes(90).ticks);
    // A valid 32-bit number, but as days it reaches about 5.9 million years back. The offset has
    // to stay at the 90 minutes set just before.
    Enter(*panel, "ServerTime/days", "-2147483648");
    EXPECT_EQ((ServerHelper::Get().Offset() - before).ticks, engine::TimeSpan::FromMinutes(90).ticks)
        << "a shift out of the date range does nothing";

    const std::string id = saved.GetPlayerId();
    Enter(*panel, "PlayerIdButton", "");
    // 36 characters is the length of a UUID with its hyphens. An empty field asks for a new id
    // rather than setting an empty one.
    EXPECT_EQ(saved.GetPlayerId().size(), 36u) << "a new id in its usual form";
    EXPECT_NE(saved.GetPlayerId(), id);

    // Rooms 0 to n become available and are saved; past the last room all of them, below 0 none.
    auto city = CityConfig::GetDefault();
    ASSERT_TRUE(city);
    const std::vector<RoomConfig>& rooms = city->Rooms;
    ASSERT_GE(rooms.size(), 2u);
    struct RoomsCase {
        std::string text;
        size_t available;
    };
    // The number is the index of the last room to open, so "1" opens two rooms. "1x" does not
    // parse and leaves the rooms as they were, which after the clearing below means none open.
    const RoomsCase roomCases[] = {{"-1", 0}, {"0", 1}, {"1", 2}, {std::to_string(rooms.size()), rooms.size()},
                                   {"2147483647", rooms.size()}, {"1x", 0}};
    for (const RoomsCase& c : roomCases) {
        SCOPED_TRACE("Rooms " + c.text);
        // Clears the rooms in memory and in the store, so a case cannot pass on what the one
        // before it opened.
        for (const RoomConfig& room : rooms) saved.ClearValue(room.id);
        ASSERT_TRUE(saved.Save());
        Enter(*panel, "Rooms", c.text);
        // Read again for each case, since the store and not just the memory has to hold the
        // result.
        const nlohmann::json stored = testing::ParseJson(store_->GetString(GameDataHelper::_playData));
        for (size_t i = 0; i < rooms.size(); ++i) {
            const bool open = i < c.available;
            EXPECT_EQ(saved.GetGroupValue(rooms[i].id, "available", false) == true, open) << rooms[i].id;
            EXPECT_EQ(stored.contains(rooms[i].id) && stored[rooms[i].id].value("available", false), open)
                << rooms[i].id << " saved";
        }
    }

    // A negative grant lowers the count, never below 0.
    auto inventory = BoosterHelper::Inventory();
    ASSERT_TRUE(inventory);
    // From 10, a grant of -4 leaves 6; -100 would go to -94 and stops at 0; 25 then counts up from
    // 0, with no debt left over.
    inventory->SetBooser("booster_coins", 10);
    Enter(*panel, "booster_coins", "-4");
    EXPECT_EQ(inventory->GetBoosterNumber("booster_coins"), 6);
    Enter(*panel, "booster_coins", "-100");
    EXPECT_EQ(inventory->GetBoosterNumber("booster_coins"), 0);
    Enter(*panel, "booster_coins", "25");
    EXPECT_EQ(inventory->GetBoosterNumber("booster_coins"), 25);
    Seconds(5);  // the flying coins hold the input until they land

    // The message box shows its English texts, not their keys.
    Press(*panel, std::string(DebugHelper::kContent) + "MessageBoxButton");
    auto* box = dynamic_cast<MessageBoxScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_NE(box, nullptr);
    std::vector<std::string> boxTexts;
    for (auto* text : box->gameObject().GetComponentsInChildren<engine::ui::Text>(true)) boxTexts.push_back(text->text());
    EXPECT_NE(std::find(boxTexts.begin(), boxTexts.end(), Normal("title_out_of_level")), boxTexts.end());
    // A missing translation would show up as the raw key, so each key has to be known to the table
    // and absent from the box.
    for (const char* key : {"title_out_of_level", "message_out_of_level", "btn_ok", "title_room_reward"}) {
        EXPECT_TRUE(LocalizationHelper::Get("NormalRegions")->Has(key)) << key;
        EXPECT_EQ(std::find(boxTexts.begin(), boxTexts.end(), key), boxTexts.end()) << "the key itself shows: " << key;
    }
    MySceneManager::GetDefault().Clear();
    Frames(30);

    // Four reward presses use the gift boxes 1, 2, 3 and 1; each press first closes the entry list.
    {
        std::vector<std::string> shown;
        for (int press = 0; press < 4; ++press) {
            // The press below closes the list, so it has to be opened again each time round.
            if (!Open(*panel, "SettingView")) Press(*panel, "SettingButton");
            ASSERT_TRUE(Open(*panel, "SettingView"));
            Press(*panel, std::string(DebugHelper::kContent) + "RewardButton");
            EXPECT_FALSE(Open(*panel, "SettingView")) << "the back action closed the list";
            // The gift box shows while the sequence holds the input; then its popup opens and is closed unanswered.
            Seconds(1);
            // Looks for all three boxes on each press, so a second box showing at the same time
            // would lengthen the list and fail the comparison.
            for (int box = 1; box <= 3; ++box)
                if (engine::World::Current()->FindByName("reward_gift_box_" + std::to_string(box) + "(Clone)"))
                    shown.push_back("reward_gift_box_" + std::to_string(box));
            Seconds(4);
            MySceneManager::GetDefault().Clear();
            Frames(30);
        }
        // The fourth press wraps round to the first box.
        EXPECT_EQ(shown, (std::vector<std::string>{"reward_gift_box_1", "reward_gift_box_2", "reward_gift_box_3",
                                                   "reward_gift_box_1"}));
    }

    // The last reward press left the list closed.
    if (!Open(*panel, "SettingView")) Press(*panel, "SettingButton");
    ASSERT_TRUE(Open(*panel, "SettingView"));
    Press(*panel, std::string(DebugHelper::kContent) + "LevelCompletedButton");
    EXPECT_TRUE(MemoryStringExtensions::isShowing()) << "outside a level: only the toast";
    EXPECT_EQ(ToastText(), "请在游戏中调用改方法");
    EXPECT_TRUE(Open(*panel, "SettingView")) << "no back action outside a level";
}

TEST_F(DeveloperPanelTest, TheLanguageEntryStartsFromTheFallbackOfAnUnknownChoice) {
    // Set before the panel is made, so the label is built from the unknown choice.
    PlayerPrefsHelper::SetRaw("Language", "Klingon");
    DebugHelper* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Press(*panel, "SettingButton");
    const std::string entry = std::string(DebugHelper::kContent) + "LanguageButton";
    auto* label = At(*panel, entry + "/Text").GetComponent<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "English") << "the fallback of a choice that is not configured";
    // The choices go round in a circle: from English, three presses lead back to English.
    for (const char* next : {"German", "Spanish", "English"}) {
        // A fresh object stands in as the old text helper, and a different pointer after the press
        // shows it was replaced. Holding it here keeps its address from being reused, which would
        // spoil the comparison.
        const auto before = std::make_shared<LocalizationHelper>();
        MyStoryHelper::Get().localizationHelper = before;
        Press(*panel, entry);
        EXPECT_EQ(label->text(), next);
        EXPECT_EQ(PlayerPrefsHelper::GetRaw("Language"), next);
        EXPECT_NE(MyStoryHelper::Get().localizationHelper, before) << "the story texts are read again";
    }
}

// The level entries act on the running level screen: the moves of a moves level, none of a time level, and
// the level ended as won.
TEST_F(DeveloperPanelTest, TheLevelEntriesActOnTheRunningLevel) {
    // Shared by both levels below, so a result reported by either of them lands here.
    std::vector<PlayData> results;
    auto play = [&](LevelConfig level) -> PlayScene* {
        auto* scene = MySceneManager::GetBack().Navigation<PlayScene>(PlayScene::kPrefab);
        EXPECT_NE(scene, nullptr);
        // A lambda that returns a value cannot use the fatal assertions, so it hands back null and
        // the test asserts that.
        if (!scene) return nullptr;
        scene->OnStart("Normals", 10, {}, std::move(level), [&results](const PlayData& data) { results.push_back(data); });
        // Gives the opening of the level time to finish before the entries act on it.
        Seconds(10);
        return scene;
    };
    // Level 10 has no tutorial to hold the board.
    std::optional<LevelConfig> moves = LoadLevel(*assets_, "Normals", 10);
    ASSERT_TRUE(moves);
    nlohmann::json timeFile = testing::ParseJson(*assets_->FindText("Normals/10.json"));
    // The same level with a clock instead of moves, so the two runs differ in their end rule and
    // little else.
    timeFile["Mode"] = "Time";
    timeFile["ModeVaule"] = 60;
    std::optional<LevelConfig> timed = LevelConfig::FromJson(timeFile.dump(), "time level");
    ASSERT_TRUE(timed);

    DebugHelper* panel = Panel();
    ASSERT_NE(panel, nullptr);
    PlayScene* scene = play(*moves);
    ASSERT_NE(scene, nullptr);
    // The cast also proves that this level ends on its moves; the time level below is checked the
    // same way.
    auto* steps = dynamic_cast<StepOverLogic*>(scene->OverLogic());
    ASSERT_NE(steps, nullptr);
    Press(*panel, "SettingButton");
    Enter(*panel, "StepButton", "7");
    EXPECT_EQ(steps->step_number, 7);
    auto* label = scene->transform().Find("Canvas/Background/left/steps");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetComponent<engine::ui::Text>()->text(), "7") << "redrawn";
    // A text that does not parse leaves the 7 in place.
    Enter(*panel, "StepButton", "7x");
    EXPECT_EQ(steps->step_number, 7);

    scene = play(*timed);
    ASSERT_NE(scene, nullptr);
    auto* clock = dynamic_cast<TimeOverLogic*>(scene->OverLogic());
    ASSERT_NE(clock, nullptr);
    // The first level's move rules have to be gone, or the entry could still find them and the
    // check below would prove nothing about a time level.
    ASSERT_EQ(World().FindFirst<StepOverLogic>(true), nullptr);
    // No frame runs between this reading and the check, so the clock can be compared exactly.
    const float left = clock->gameTime;
    Enter(*panel, "StepButton", "3");
    EXPECT_EQ(clock->gameTime, left) << "a time level has no moves to set";

    // Still open from the press before the first level: setting moves does not close the list,
    // unlike completing the level.
    ASSERT_TRUE(Open(*panel, "SettingView"));
    // The first level was replaced without reporting a result, so the single one below belongs to
    // the time level.
    ASSERT_TRUE(results.empty());
    Press(*panel, std::string(DebugHelper::kContent) + "LevelCompletedButton");
    EXPECT_FALSE(Open(*panel, "SettingView")) << "the back action closed the list";
    EXPECT_FALSE(MemoryStringExtensions::isShowing()) << "no toast inside a level";
    // The result is reported after the ending has played, so the test has to wait for it.
    Seconds(10);
    ASSERT_EQ(results.size(), 1u) << "the level ended at once";
    EXPECT_TRUE(results[0].isCompleted);
    EXPECT_EQ(results[0].remain_step, 0);
    EXPECT_EQ(results[0].use_step, 1);
    EXPECT_EQ(results[0].reward_number, 100);
    EXPECT_TRUE(results[0].isPlaying) << "the board was marked as played";
}

}  // namespace
}  // namespace kestova
