/*
 * Checks which story plot is told, when it is recorded as played and what may follow it. The plain
 * tests work on the story singleton alone: they set a list, normalise it and reset the registry
 * afterwards. The fixture tests enter a shipped room or the town map, fire a trigger, let time run
 * and then read the texts on screen and the record on disk. The small lists replace the story
 * after the room is entered, while the last test reads the shipped stories and checks that their
 * links, texts and dialogs exist.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/assets/Assets.h"
#include "framework/LoaderHelper.h"
#include "engine/ui/ScrollRect.h"
#include "framework/EscapeInputHelper.h"
#include "framework/LocalizationHelper.h"
#include "meta/LobbyScene.h"
#include "tests/meta/StoryFixture.h"

namespace kestova {
namespace {

using testing::StoryTest;
using ::testing::HasSubstr;

// The defaults describe a plot without conditions: an empty build id, level 0 and an empty version
// hold nothing back, so a test passes only the condition it is about.
StoryItemConfig Plot(const std::string& id, const std::string& type, const std::string& build = "", int level = 0,
                     const std::string& version = "") {
    StoryItemConfig plot;
    plot.identifier = id;
    plot.plot_type = type;
    plot.build_id = build;
    plot.plot_level = level;
    plot.version = version;
    // A key the room's text table lacks shows as itself, so the shown text names the plot.
    plot.message = "says_" + id;
    return plot;
}

// Replaces the current story's list and normalises it, so a plot for a later version is already
// gone when this returns. Tests with a room call it after EnterRoom, so that the small list is the
// one the trigger searches.
void SetStory(std::vector<StoryItemConfig> plots) {
    auto& story = MyStoryHelper::Get();
    story.identifier = "coffee_shop";
    story.storyConfig = StoryConfig{};
    story.storyConfig->storyItemConfigs = std::move(plots);
    MyStoryHelper::UpdateConfig();
}

TEST(StoryListTest, NormalisationFillsSelectorsAndDialogsAndDropsTooNewPlots) {
    auto creator = Plot("c", "creator_build", "7");
    auto blank = Plot("b", "room_build");
    blank.select_type = "<blank>";
    auto large = Plot("l", "join_room");
    large.dialog = "jack_super_dialog";
    large.position = {10, 20, 0};
    auto named = Plot("n", "join_room");
    named.dialog = "peter_dialog";
    named.position = {10, 20, 0};
    auto& story = MyStoryHelper::Get();
    story.storyConfig = StoryConfig{};
    // Eight plots go in and seven come out. "new" stood at index 6 and asks for version 999.0.0,
    // so "old" moves up from index 7 to 6, while the six before them keep their places.
    story.storyConfig->storyItemConfigs = {creator, Plot("s", "select_build", "7"), Plot("u", "unlock_build", "7"),
                                           blank, large, named, Plot("new", "room_build", "", 0, "999.0.0"),
                                           Plot("old", "room_build", "", 0, "0.0.1")};
    MyStoryHelper::UpdateConfig();
    const auto& plots = story.storyConfig->storyItemConfigs;
    ASSERT_EQ(plots.size(), 7u) << "the plot for a later version is gone";
    EXPECT_EQ(plots[0].select_type, "<room>/7/icon");
    EXPECT_EQ(plots[1].select_type, "<scene_switch>");
    EXPECT_EQ(plots[2].select_type, "<scene_unlock>");
    // The fourth plot covers two rules at once: <blank> turns into an empty selector, and a dialog
    // that was never set becomes miranda_dialog.
    EXPECT_EQ(plots[3].select_type, "");
    EXPECT_EQ(plots[3].dialog, "miranda_dialog");
    // Both positions went in as {10, 20, 0}. Only the plot with the large dialog loses its own,
    // and the named dialog below keeps it.
    EXPECT_EQ(plots[4].position, (engine::Vec3{0, 0, 0})) << "a large dialog sits where its template puts it";
    EXPECT_EQ(plots[5].position, (engine::Vec3{10, 20, 0}));
    EXPECT_EQ(plots[6].identifier, "old");

    // With no list at all, normalising must create an empty one, so that later searches find a
    // list to walk.
    story.storyConfig.reset();
    MyStoryHelper::UpdateConfig();
    ASSERT_TRUE(story.storyConfig);
    EXPECT_TRUE(story.storyConfig->storyItemConfigs.empty());
    // These tests have no fixture to clean up after them, so the story singleton is dropped here,
    // or its list would reach the next test.
    SingletonRegistry::ResetAll();
}

TEST(StoryListTest, SelectorsAndTextPlaceholdersAreReplacedInTableOrder) {
    EXPECT_EQ(MyStoryHelper::UpdateSelectType("<room>/10/icon"),
              "default/RoomScene(Clone)/BackgroundCanvas/Scroll View/Viewport/RoomDetail(Clone)/10/icon");
    EXPECT_EQ(MyStoryHelper::UpdateSelectType("<start_btn>"),
              "default/RoomScene(Clone)/FrontCanvas/Background/RightBottom/start_btn");
    EXPECT_EQ(MyStoryHelper::UpdateSelectType("<blank>"), "");
    auto& story = MyStoryHelper::Get();
    // The name carries spaces and a placeholder on purpose. Its own spaces turn into no-break
    // spaces (bytes C2 A0), while the space after "Hi" stays an ordinary one. <jack> is handled
    // after <player_name>, so it is still found inside the inserted name and gets its own green
    // tag within the outer one.
    story.playerName = [] { return "Ann <jack> Lee"; };
    const std::string nbsp = "\xC2\xA0";
    // The name holds a later placeholder, which is then replaced too.
    EXPECT_EQ(MyStoryHelper::UpdateMessagePlayerName("Hi <player_name>!"),
              "Hi <color=green>Ann" + nbsp + "<color=green>nick_name_jack</color>" + nbsp + "Lee</color>!");
    EXPECT_EQ(MyStoryHelper::UpdateMessagePlayerName("Plain text."), "Plain text.");
    EXPECT_TRUE(MyStoryHelper::IsSame("", ""));
    // Ids are compared whole, so placement 1 does not match placement 10 by its prefix.
    EXPECT_FALSE(MyStoryHelper::IsSame("1", "10"));
    SingletonRegistry::ResetAll();
}

// The plot waits for build id "x" and the call passes an empty one, so nothing is due. The
// callback has run before the call returns, without waiting for the 0.2 seconds, which is why no
// time is advanced here.
TEST(StoryListTest, NextPlotWithNothingDueRunsItsCallbackAtOnce) {
    SetStory({Plot("a", "room_build", "x")});
    int ran = 0;
    EXPECT_FALSE(MyStoryHelper::NextPlot("room_build", "", 0.2f, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    SingletonRegistry::ResetAll();
}

// Each trigger on the shipped room: which plot of a small list it tells.
TEST_F(StoryTest, EachTriggerTellsTheFirstDuePlotOfItsList) {
    using Setup = std::function<void(GameDataHelper&)>;
    // One row: the list, the saved state put in place before the room is entered, the call that
    // fires the trigger, and the id of the one plot that must appear.
    struct Case {
        const char* what;
        std::vector<StoryItemConfig> plots;
        Setup setup;
        std::function<void()> trigger;
        const char* told;  // "" for none
    };
    auto roomBuild = [] { MyStoryHelper::RoomBuild(); };
    // Builds a setup step that records theme "1" for each given placement of the coffee shop. The
    // ids are captured by copy because the step runs long after this call has returned.
    auto theme = [](std::vector<const char*> ids) {
        return [ids](GameDataHelper& data) {
            for (const char* id : ids) data.SetGroup2Value("theme", "coffee_shop", id, "1");
        };
    };
    auto none = [](GameDataHelper&) {};
    // Rows often come in pairs that differ in one condition, to pin where it turns: last level 19
    // passes over a level 20 plot and 20 tells it, and a played mark counts as the boolean true
    // but not as the text "true". For the set "10,11" either member may be the one just saved,
    // provided both have a theme.
    const std::vector<Case> cases = {
        {"the first of the list", {Plot("a", "room_build"), Plot("b", "room_build")}, none, roomBuild, "a"},
        {"a played plot is passed", {Plot("a", "room_build"), Plot("b", "room_build")},
         [](GameDataHelper& d) { d.SetGroup2Value("____storys", "coffee_shop", "a", true); }, roomBuild, "b"},
        {"a record that is not true is not played", {Plot("a", "room_build"), Plot("b", "room_build")},
         [](GameDataHelper& d) { d.SetGroup2Value("____storys", "coffee_shop", "a", "true"); }, roomBuild, "a"},
        {"level 20 waits at 19", {Plot("a", "room_build", "", 20), Plot("b", "room_build")},
         [](GameDataHelper&) { KestovaHelper2::SetLastPlayLevel(19); }, roomBuild, "b"},
        {"level 20 plays at 20", {Plot("a", "room_build", "", 20), Plot("b", "room_build")},
         [](GameDataHelper&) { KestovaHelper2::SetLastPlayLevel(20); }, roomBuild, "a"},
        {"a later version is gone", {Plot("a", "room_build", "", 0, "99.0.0"), Plot("b", "room_build")}, none,
         roomBuild, "b"},
        {"the completion matches only an empty id", {Plot("a", "room_build", "x"), Plot("b", "room_build")}, none,
         roomBuild, "b"},
        {"another type is not offered", {Plot("a", "join_room"), Plot("b", "bogus")}, none, roomBuild, ""},
        {"a follow-up by its plot's id", {Plot("a", "plot_ploted", "x"), Plot("b", "plot_ploted", "y")}, none,
         [] { MyStoryHelper::NextPlot("plot_ploted", "y", 0.2f, nullptr); }, "b"},
        {"a set told when its last member is saved", {Plot("a", "item_build", "10,11")}, theme({"10", "11"}),
         [] { MyStoryHelper::ItemBuild("11", nullptr); }, "a"},
        {"and when its first member is saved after", {Plot("a", "item_build", "10,11")}, theme({"10", "11"}),
         [] { MyStoryHelper::ItemBuild("10", nullptr); }, "a"},
        {"never while a member has no theme", {Plot("a", "item_build", "10,11")}, theme({"11"}),
         [] { MyStoryHelper::ItemBuild("11", nullptr); }, ""},
        {"nor for a placement outside the set", {Plot("a", "item_build", "10,11")}, theme({"10", "11", "12"}),
         [] { MyStoryHelper::ItemBuild("12", nullptr); }, ""},
        {"empty pieces of the set are ignored", {Plot("a", "item_build", ",10,,11,")}, theme({"10", "11"}),
         [] { MyStoryHelper::ItemBuild("10", nullptr); }, "a"},
        {"a creator plot waits for the coins", {Plot("a", "creator_build", "11")}, theme({"10"}),
         [] { MyStoryHelper::CreatorBuild(); }, ""},
        {"a creator plot with the coins", {Plot("a", "creator_build", "11")},
         [](GameDataHelper& d) {
             d.SetGroup2Value("theme", "coffee_shop", "10", "1");
             // Placement 11 is told with 120 coins. The row above has the same decorated placement
             // 10 but keeps the 0 coins given by the loop, and tells nothing.
             BoosterHelper::Inventory()->SetBooser("booster_coins", 120);
         },
         [] { MyStoryHelper::CreatorBuild(); }, "a"},
        {"no creator plot for a decorated placement", {Plot("a", "creator_build", "10"), Plot("b", "creator_build", "11")},
         [](GameDataHelper& d) {
             // The theme on 10 rules out plot "a" although the coins suffice, so the search goes
             // on to "b" for placement 11.
             d.SetGroup2Value("theme", "coffee_shop", "10", "1");
             BoosterHelper::Inventory()->SetBooser("booster_coins", 500);
         },
         [] { MyStoryHelper::CreatorBuild(); }, "b"},
        {"no creator plot for a placement not yet offered", {Plot("a", "creator_build", "13")},
         [](GameDataHelper&) { BoosterHelper::Inventory()->SetBooser("booster_coins", 500); },
         [] { MyStoryHelper::CreatorBuild(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& data = GameDataHelper::Get();
        // All rows run in one fixture, so played plots, themes, level and coins are put back
        // first. Otherwise the played mark of one row would make the next pass over its plot "a".
        data.ClearValue(MyStoryHelper::group_name);
        data.ClearValue("theme");
        KestovaHelper2::SetLastPlayLevel(1);
        BoosterHelper::Inventory()->SetBooser("booster_coins", 0);
        c.setup(data);
        ASSERT_TRUE(EnterRoom());
        // The list is set after the room is entered and before the trigger, so the trigger
        // searches these plots and not the shipped ones.
        SetStory(c.plots);
        c.trigger();
        Run(1.5);
        const std::string shown = Shown();
        if (*c.told) {
            EXPECT_THAT(shown, HasSubstr(std::string("says_") + c.told));
        }
        // Every other plot of the row must be absent. With an empty told this covers the whole
        // list, which is the only check such a row gets.
        for (const auto& plot : c.plots)
            if (plot.identifier != c.told) {
                // The "|" is the separator that Shown puts after each text. It ties the match to
                // the end of the id, so "says_a|" would not be found in "says_ab|".
                EXPECT_THAT(shown, ::testing::Not(HasSubstr("says_" + plot.identifier + "|")));
            }
    }
}

TEST_F(StoryTest, APlainPlotIsSavedWhenReadAndItsFollowUpComesOnce) {
    RoomScene* scene = EnterRoom();
    ASSERT_TRUE(scene);
    // Both "b" and "c" follow "a", so the list can show whether one ending tells one follow-up or
    // two.
    SetStory({Plot("a", "room_build"), Plot("b", "plot_ploted", "a"), Plot("c", "plot_ploted", "a")});
    MyStoryHelper::RoomBuild();
    Run(0.5);
    EXPECT_FALSE(scene->gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true)->horizontal)
        << "the room does not scroll under a dialog";
    Run(1.5);
    EXPECT_THAT(Shown(), HasSubstr("says_a"));
    ReadThrough();
    // The played mark is read from disk and not from memory, so it must have been saved by the
    // time the dialog has closed. A missing entry counts as false.
    EXPECT_EQ(PlayedOnDisk("coffee_shop").value("a", false), true);
    Run(1.5);
    EXPECT_THAT(Shown(), HasSubstr("says_b"));
    ReadThrough();
    // After "b" nothing may come: "c" names "a" as its predecessor, and the end of "a" has already
    // been used for "b".
    Run(1.5);
    EXPECT_EQ(Shown(), "") << "one follow-up per end";
    EXPECT_TRUE(scene->gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true)->horizontal);
}

TEST_F(StoryTest, AnUngroupedSkipMarksOnlyItsOwnPlot) {
    RoomScene* scene = EnterRoom();
    auto a = Plot("a", "room_build");
    a.skip_button = true;
    // "b" answers the same trigger and "c" follows "a". A skip that marked more than its own plot,
    // or that went on like a normal ending, would show up in one of them.
    SetStory({a, Plot("b", "room_build"), Plot("c", "plot_ploted", "a")});
    MyStoryHelper::RoomBuild();
    Run(1.5);
    ASSERT_TRUE(SkipButton(*scene));
    TapAt(SkipButton(*scene)->transform());
    Run(1.5);
    const auto played = PlayedOnDisk("coffee_shop");
    EXPECT_EQ(played.value("a", false), true);
    EXPECT_FALSE(played.contains("b"));
    EXPECT_FALSE(played.contains("c"));
    EXPECT_EQ(Shown(), "") << "a skip offers no follow-up";
}

TEST_F(StoryTest, DelayPlotLocksInputUntilItRuns) {
    ASSERT_TRUE(EnterRoom());
    bool ran = false;
    // The delay of 0.5 seconds is checked from both sides: at 0.3 the action has not run, and at
    // 0.6 it has. Input counts as busy from the call itself until the action is done.
    MyStoryHelper::DelayPlot([&] { ran = true; }, 0.5f);
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
    Run(0.3);
    EXPECT_FALSE(ran);
    Run(0.3);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
}

TEST_F(StoryTest, RestLocalizationReadsTheTextsOfTheCurrentStoryAgain) {
    ASSERT_TRUE(EnterRoom());
    MyStoryHelper::JoinRoom();
    auto& story = MyStoryHelper::Get();
    // The text table is dropped while the story stays current, so a table found afterwards must
    // have been read again for that story.
    story.localizationHelper.reset();
    MyStoryHelper::RestLocalization();
    ASSERT_TRUE(story.localizationHelper);
    EXPECT_EQ(story.localizationHelper->GetString("message_plot_coffee_door_icon"), "Let's start with the door. Tap its icon!");
}

// The town map after the first room's completion was shown: its plots in order, then the pointer and the
// guided tap on the next room's card, once.
TEST_F(StoryTest, TheTownMapTellsTheCompletedAndTheNextRoomThenPointsAtItsCardOnce) {
    auto& data = GameDataHelper::Get();
    // The welcome plot is marked as played beforehand so that it does not come ahead of the plots
    // about the finished room.
    data.SetGroup2Value(MyStoryHelper::group_name, "lobby_001", "lobby_welcome", true);
    data.SetGroupValue("coffee_shop", "completed", true);
    data.Save();
    LobbyScene* lobby = KestovaHelper::EnterTownMap(nullptr);
    ASSERT_TRUE(lobby);
    Run(4);
    EXPECT_THAT(Shown(), HasSubstr("The coffee shop is finished"));
    ReadThrough();
    // Closing one dialog leads on to the next without a new trigger; the wait covers the pause and
    // the office background being put in place.
    Run(2);
    EXPECT_TRUE(lobby->transform().Find(MyStoryHelper::office_background)) << "the talk is in the office";
    EXPECT_THAT(Shown(), HasSubstr("The whole street"));
    ReadThrough();
    Run(2);
    EXPECT_FALSE(lobby->transform().Find(MyStoryHelper::office_background));
    EXPECT_THAT(Shown(), HasSubstr("My flower shop is ready"));
    ReadThrough();
    Run(2);
    EXPECT_TRUE(hw->world().FindByName(MyStoryHelper::select_name)) << "the pointer on the flower shop's card";
    EXPECT_THAT(Shown(), HasSubstr("tap here to open"));
    EXPECT_THAT(Shown(), HasSubstr("<color=green>Flower Shop</color>"));
    EXPECT_TRUE(Spotlit()) << "the guided tap after the first room";
    // This mark for the flower shop is saved with the guidance, and the second visit below shows
    // neither pointer nor spotlight.
    EXPECT_EQ(OnDisk()["decoration"]["flower_shop"]["join_ploted"], true);
    // The opening and closing of the office have ids of their own, so they are recorded as played
    // just like the plots with a text.
    for (const char* id : {"lobby_coffee_completed", "lobby_office_open", "lobby_office_talk", "lobby_office_close",
                           "lobby_flower_available"})
        EXPECT_EQ(PlayedOnDisk("lobby_001").value(id, false), true) << id;

    // The room is entered in between so that the town map is built anew and has to decide from the
    // saved record.
    ASSERT_TRUE(EnterRoom());
    lobby = KestovaHelper::EnterTownMap(nullptr);
    Run(4);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(hw->world().FindByName(MyStoryHelper::select_name)) << "the guidance is given once";
    EXPECT_FALSE(Spotlit());
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

// Every shipped story speaks the story's vocabulary, with its texts, dialogs and follow-up links present.
TEST_F(StoryTest, TheShippedStoriesAreWhole) {
    const std::set<std::string> types = {"join_room", "creator_build", "unlock_build", "select_build", "item_build",
                                         "room_build", "plot_ploted", "join_lobby", "lobby_room_completed",
                                         "lobby_room_available"};
    const std::set<std::string> actions = {"plot_activty", "plot_join_office", "plot_close_office"};
    const std::pair<const char*, std::vector<std::string>> stories[] = {
        {"coffee_shop", {"coffee_shop.assetbundle", "coffee_shop_plotes.assetbundle"}},
        {"flower_shop", {"flower_shop.assetbundle", "flower_shop_plotes.assetbundle"}},
        {"room_apartment", {"room_apartment.assetbundle2"}},
        {"lobby_001", {"lobby.assetbundle", "lobby_plotes.assetbundle"}},
    };
    for (const auto& [id, bundles] : stories) {
        SCOPED_TRACE(id);
        MyStoryHelper::LoadStory(id, bundles);
        const auto& story = MyStoryHelper::Get();
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(story.storyConfig->storyItemConfigs.empty());
        std::set<std::string> ids;
        for (const auto& plot : story.storyConfig->storyItemConfigs) {
            SCOPED_TRACE(plot.identifier);
            EXPECT_TRUE(ids.insert(plot.identifier).second) << "identifiers are unique";
            EXPECT_TRUE(types.count(plot.plot_type));
            if (plot.plot_type == "plot_ploted") {
                // The set holds only the ids read up to this point, so a follow-up that names a
                // plot further down the list fails.
                EXPECT_TRUE(ids.count(plot.build_id)) << "follows an earlier plot";
            }
            // A plot whose selector is an action does something instead of speaking, so it needs
            // neither a text nor a dialog template.
            if (actions.count(plot.select_type)) continue;
            EXPECT_TRUE(story.localizationHelper->Has(plot.message)) << plot.message;
            EXPECT_TRUE(LoaderHelper::Get().GetAsset<engine::TemplateAsset>("Tutorials/" + plot.dialog + ".prefab"))
                << plot.dialog;
        }
    }
    // These texts are looked up in the shared table instead of a story's own, so they are checked
    // once, outside the loop.
    auto normal = LocalizationHelper::Get("NormalRegions");
    for (const char* key : {"main_role_nick_name", "nick_name_jack", "nick_name_eric", "nick_name_sofia",
                            "nick_name_peter", "tutorial_join_room", "tutorial_join_room_apartment"})
        EXPECT_TRUE(normal->Has(key)) << key;
    EXPECT_TRUE(LoaderHelper::Get().GetAsset<engine::TemplateAsset>("skip_btn_layouts.prefab"));
    EXPECT_TRUE(LoaderHelper::Get().GetAsset<engine::TemplateAsset>("office_background.prefab"));
}

}  // namespace
}  // namespace kestova
