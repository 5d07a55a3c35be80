// Fixture of the level road: a saved-game file reopened as the next start would, the test back-end for
// the result rows, the road's hooks into the rooms above it and the screens it opens recorded.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/engine/host/BoardTemplates.h"
#include "board/model/LevelFiles.h"
#include "economy/BoosterHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/SaveUpload.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Text.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/TransformExtension.h"
#include "framework/backend/AnalyticsHelper.h"
#include "level/HeartTipScene.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelRun.h"
#include "level/LevelStartScene.h"
#include "level/PlayScene.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/support/JsonText.h"
// The level screens' templates hold these components: their headers link in their registrations.
#include "ui/EventButtons.h"
#include "ui/PressButtons.h"

namespace kestova::testing {

// Starting stock of a game without saved counts, which the tests rely on: five lives become four
// after one press, and a single booster_color is gone after one spend.
inline const char* kRoadInventory = R"({"Configs": [
    {"booster": "booster_coins", "number": 100, "Level": 1},
    {"booster": "booster_money", "number": 0, "Level": 1},
    {"booster": "booster_life", "number": 5, "Level": 1},
    {"booster": "booster_build_activity", "number": 0, "Level": 1},
    {"booster": "booster_color", "number": 1, "Level": 1},
    {"booster": "booster_bomb_fly", "number": 1, "Level": 1},
    {"booster": "booster_line_fly", "number": 1, "Level": 1},
    {"booster": "booster_shovel", "number": 2, "Level": 1},
    {"booster": "booster_gloves", "number": 2, "Level": 1},
    {"booster": "booster_paint_roll", "number": 2, "Level": 1}]})";

// Coins and money for a win by difficulty. The reward reported by the level is added to the money:
// a normal win with a reward of 3 shows 100 coins and 13 money.
inline const char* kRoadNormal = R"({"Life_Max": 5, "Life_Minutes": 30, "Life_Money": 90,
    "LevelNormalCoins": 100, "LevelHardCoins": 150, "LevelSuperHardCoins": 300,
    "LevelNormalMoneys": 10, "LevelHardMoneys": 20, "LevelSuperHardMoneys": 40})";

// A win-streak calendar whose cycles follow each other without a gap.
inline const char* kRoadBehave = R"({"ContinueWinStartTime": "2019-10-28", "ContinueWinDuration": 7,
    "ContinueWinInterval": 7, "ContinueWinBoosters": [
    {"icon": "streak_1", "boosters": ["Bomb.prefab"]},
    {"icon": "streak_2", "boosters": ["ColorBomb.prefab", "FlyBomb.prefab"]},
    {"icon": "streak_3", "boosters": ["LineBomb.prefab"]}]})";

// Plays the part of the board for the road. Press starts a level, the joinToPlay hook keeps the
// pieces and the result callback, and Finish calls that callback with a result made here. What the
// road opens is gathered in opened_. Reopen then drops the memory, so counts read afterwards come
// from the saved file.
class LevelRoadTest : public BackendFixture {
protected:
    using Json = nlohmann::json;

    void SetUp() override {
        // The base goes first, because Reopen needs its world, folder and client. Bundles are
        // shared by the whole process and may still hold those of an earlier test.
        BackendFixture::SetUp();
        engine::AssetBundles::ResetForTests();
        Reopen();
    }
    void TearDown() override {
        // The tween runner goes before the world it was made with. The prefab source captures this
        // fixture and reads roadTemplates_, so it is removed before they are freed.
        tweens_.reset();
        PrefabSource::Install(nullptr);
        roadTemplates_.reset();
        BackendFixture::TearDown();
        engine::AssetBundles::ResetForTests();
    }

    // The next start of the game: memory gone, the saved-game file read again, the hooks reinstalled.
    void Reopen() {
        tweens_.reset();
        // Changes that never reached the file are lost here, which lets a test tell a saved change
        // from one that was only in memory.
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file_));
        SetUpClient();
        // The assets are copied into the bundle as they stand now, so a test that changes
        // normalAsset or behaveAsset has to reopen before the change counts.
        engine::AssetBundles::Instance().LoadFromMemory(
            BundleBytes("config.assetbundle", {{"boosterhelper.asset", kRoadInventory},
                                               {"normalconfig.asset", normalAsset},
                                               {"behaveconfig.asset", behaveAsset}}),
            "config.assetbundle");
        tweens_ = std::make_unique<engine::TweenRunner>(world_.world());
        // The callback and the recorded screens belong to the run that just ended. The fields
        // hard, lastLevelFile and uploads keep their values across a reopen.
        completed = nullptr;
        opened_.clear();
        InstallHooks();
        InstallScreens();
    }

    void InstallHooks() {
        auto& hooks = LevelRoadHooks::Get();
        hooks.world = &world_.world();
        hooks.joinToPlay = [this](const std::string&, int level, const std::vector<std::string>& pieces,
                                  const LevelConfig&, PlayCompletedCallback done) {
            opened_.push_back({"level " + std::to_string(level), {}});
            // The callback is kept and not called, so for the road the level goes on until Finish.
            playPieces = pieces;
            completed = std::move(done);
        };
        hooks.joinToRoom = [this](std::function<void()> then, bool chain) {
            // Noted before the continuation runs, so the room stands ahead of what opens from it,
            // as in "room", "lives popup".
            opened_.push_back({chain ? "room with popups" : "room", {}});
            if (then) then();
        };
        SaveUpload::Install([this](bool) { ++uploads; });
        hooks.levels = &levels_;
    }

    // The road's own screens from the shipped templates, each noted as it opens; no other template.
    void InstallScreens() {
        // Made before the install: its own constructor installs it as the whole source.
        if (!screens_ && !roadTemplates_)
            roadTemplates_ = std::make_unique<BoardTemplates>(ContentAssets::DefaultContentDir());
        PrefabSource::Install(
            [this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
                // Searching backwards from position 0 can match only at the start, so this accepts
                // a name that begins with "Scenes/LevelStart", whatever follows.
                const bool road = name == LevelCompletedScene::kPrefab || name == HeartTipScene::kPrefab ||
                                  name.rfind("Scenes/LevelStart", 0) == 0;
                // Decided at each request, since the lambda reads the members through this. With
                // screens_ set, it serves all names; without it the road's own screens come from
                // roadTemplates_ and other names give null, which the road sees as a missing
                // template.
                BoardTemplates* source = screens_ ? screens_ : road ? roadTemplates_.get() : nullptr;
                engine::GameObject* made = source ? source->Instantiate(name, parent) : nullptr;
                if (made && road) opened_.push_back({name, engine::Handle<engine::GameObject>(*made)});
                return made;
            });
    }

    // The room, level and screens the road opened, in order: "level 5", "room", "room with popups",
    // "start 5 booster_color", "replay 5", "completed 100 13 0", "lives popup".
    std::vector<std::string> Opened() const {
        std::vector<std::string> all;
        // A screen is described when the list is read, not when it opened, so its level and
        // boosters have been filled in by then. Entries without a screen, such as "level 5", give
        // their stored name.
        for (const auto& [name, screen] : opened_) all.push_back(screen ? Describe(*screen) : name);
        return all;
    }
    void ClearOpened() { opened_.clear(); }
    static std::string Describe(engine::GameObject& screen) {
        if (auto* start = screen.GetComponent<LevelStartScene>()) {
            std::string text = (start->replay() ? "replay " : "start ") + std::to_string(start->level());
            for (const auto& b : start->boosters()) text += " " + b;
            return text;
        }
        if (screen.GetComponent<LevelCompletedScene>()) {
            std::string text = "completed";
            // This order fixes the order of the numbers: "completed 100 13 0" is 100 coins, 13
            // money and 0 of the build activity.
            for (const char* item : {"booster_coins", "booster_money", "booster_build_activity"}) {
                engine::ui::Text* count = nullptr;
                TransformExtension::FindType(screen.transform(),
                                             std::string("Canvas/Background/") + item + "/count", count);
                // Drops the first character of the label, the one before the number. A missing or
                // empty label gives "?", so the comparison fails with a readable text instead of a
                // crash.
                text += " " + (count && !count->text().empty() ? count->text().substr(1) : std::string("?"));
            }
            return text;
        }
        if (screen.GetComponent<HeartTipScene>()) return "lives popup";
        return screen.name();
    }

    static std::string LevelText(const std::string& hard) {
        // A 3 by 3 board with one target. The version "7" comes back as level_version in the
        // result row, and "Step" has to be among the modes of the support configuration for the
        // level to be playable.
        return R"({"Mode": "Step", "ModeVaule": 20, "HorizontalNumber": 3, "VerticalNumber": 3, "version": "7", "Hard": ")" +
               hard + R"(", "targets": [{"prefabName": "Apple", "weight": 3}]})";
    }
    static LevelConfig Level(const std::string& hard) {
        auto level = LevelConfig::FromJson(LevelText(hard), "test");
        // EXPECT lets the function go on, so text that does not parse marks the test as failed and
        // yields an empty config.
        EXPECT_TRUE(level);
        return level ? *level : LevelConfig{};
    }

    // Level files 1 to `lastLevelFile` of the fixture's difficulty, under a support configuration that
    // plays them.
    struct RoadLevels : TextAssetSource {
        // Holds a reference to the fixture and not copies of its fields, so a change to hard or
        // lastLevelFile shows at the next lookup.
        explicit RoadLevels(const LevelRoadTest& test) : test(test) {}
        std::optional<std::string> FindText(std::string_view name) const override {
            if (name == SupportConfig::kAssetName)
                return std::string(R"({"modes": ["Step"], "prefabs": []})");
            // With lastLevelFile at 40, the name of level 41 falls through to nullopt, which is
            // how a test runs out of levels.
            for (int level = 1; level <= test.lastLevelFile; ++level)
                if (name == LevelFileName("Normals", level)) return LevelText(test.hard);
            return std::nullopt;
        }
        const LevelRoadTest& test;
    };

    GameDataHelper& data() { return GameDataHelper::Get(); }
    // The win streak of this calendar cycle, introduced (running) or not, at that many wins.
    void Streak(bool running, int wins) {
        data().SetGroupValue(ContinueWinRunningHelper::GetId(), "_Showing", Json(running));
        ContinueWinRunningHelper::SetWinNumber(wins);
    }
    std::shared_ptr<const BoosterHelper> inventory() { return BoosterHelper::Inventory(); }
    int64_t Count(const std::string& booster) { return inventory()->GetBoosterNumber(booster); }
    Json Saved(const std::string& group, const std::string& key) {
        // A value that was never saved reads as 0.0, which compares equal to an integer zero but
        // not to false. A flag compared with false must therefore really have been saved.
        Json v = data().GetGroupValue(group, key, Json());
        return v.is_null() ? Json(0.0) : v;
    }
    // What the disk holds, read by a fresh store.
    Json OnDisk() {
        PlatformKeyValueStore store(file_);
        // Uses its own store on the same path, so values that GameDataHelper holds but has not
        // saved do not appear. No text yet counts as an empty object.
        const std::string text = store.GetString(GameDataHelper::_playData);
        return text.empty() ? Json::object() : ParseJson(text);
    }
    static int64_t DiskCount(const Json& disk, const std::string& booster) {
        // Walks pack, booster, Number. A missing step or a value that is not a number gives -1,
        // which keeps "never saved" apart from a saved count of 0.
        const Json* at = &disk;
        for (const char* key : {"pack", booster.c_str(), "Number"}) {
            if (!at->is_object() || !at->contains(key)) return -1;
            at = &(*at)[key];
        }
        return at->is_number() ? int64_t(at->get<double>()) : -1;
    }

    // Presses play on the start popup of `level`.
    void Press(int level, std::vector<std::string> boosters = {}, std::vector<std::string> rewards = {}) {
        // Takes the difficulty from hard at the moment of the press, so set that field first.
        KestovaHelper3::JoinPlaying("Normals", level, Level(hard), boosters, rewards);
    }
    // With played false the level was left before the first move. The reward counts only for a
    // win, and a loss reports two Apples still to collect.
    void Finish(bool won, bool played, int reward = 0, int remain = 3) {
        ASSERT_TRUE(completed) << "no level screen was opened";
        PlayData result;
        result.isCompleted = won;
        result.isPlaying = played;
        result.reward_number = won ? reward : 0;
        result.remain_step = remain;
        result.use_step = 7;
        if (!won) result.targets = std::map<std::string, int>{{"Apple", 2}};
        // Emptied before the call, because the callback may start another level and store a new
        // callback here. Clearing it afterwards would throw that one away.
        auto done = std::move(completed);
        completed = nullptr;
        done(result);
    }
    bool RowsArrive(std::size_t n) {
        // Waiting also for the client's queue to empty lets the caller check the exact number of
        // rows next, since a surplus row would have arrived by then.
        return PumpUntil(
            [&] { return server_.rows().size() >= n && AnalyticsHelper::Get().pendingCount() == 0; });
    }

    // folder_ belongs to the base class and is already built when this initializer runs.
    std::string file_ = folder_.path() + "/prefs.sqlite";
    // The level configuration; a test changes it and reopens.
    std::string normalAsset = kRoadNormal;
    std::string behaveAsset = kRoadBehave;
    std::unique_ptr<engine::TweenRunner> tweens_;
    // Set by the joinToPlay hook and empty while no level is open; Finish relies on that.
    PlayCompletedCallback completed;
    std::vector<std::string> playPieces;
    // The handle is empty for entries that have no screen of their own, such as rooms and levels.
    std::vector<std::pair<std::string, engine::Handle<engine::GameObject>>> opened_;
    // The shipped templates of the road's screens, read once a test opens one.
    std::unique_ptr<BoardTemplates> roadTemplates_;
    // Every template, in the screens fixture.
    BoardTemplates* screens_ = nullptr;
    std::string hard = "Normal";
    int lastLevelFile = 40;
    int uploads = 0;
    RoadLevels levels_{*this};
};

// With the shipped templates of the road's screens and the board's pieces.
class LevelScreensTest : public LevelRoadTest {
protected:
    void SetUp() override {
        LevelRoadTest::SetUp();
        // Constructing the templates installs them as the whole prefab source, so InstallScreens
        // has to follow to put the recording source back in front of them.
        templates_ = std::make_unique<BoardTemplates>(ContentAssets::DefaultContentDir());
        screens_ = templates_.get();
        InstallScreens();
        auto& camera = world_.world().CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetPosition({0, 0, -10});
        camera.AddComponent<engine::Camera>().orthographicSize = 9.4f;
        // Counts the request and leaves at once, as though the player had chosen to leave in the
        // popup.
        LevelRoadHooks::Get().showMiniSetting = [this](std::function<void()> leave) {
            ++settingsShown;
            leave();
        };
    }
    void TearDown() override {
        // The screens are closed and get two frames to go while their templates still exist. The
        // pointer is then cleared before its owner, so the source cannot reach freed templates.
        MySceneManager::GetBack().Clear();
        MySceneManager::GetDefault().Clear();
        MySceneManager::GetFront().Clear();
        world_.RunFrames(2);
        screens_ = nullptr;
        templates_.reset();
        LevelRoadTest::TearDown();
    }

    // The next start, with the templates installed again.
    void ReopenScreens() {
        // Cleared first, because Reopen installs the prefab source again, and that source reads
        // this pointer.
        screens_ = nullptr;
        templates_.reset();
        Reopen();
        templates_ = std::make_unique<BoardTemplates>(ContentAssets::DefaultContentDir());
        screens_ = templates_.get();
        InstallScreens();
    }
    LevelConfig File(int level) {
        auto file = LoadLevel(templates_->assets(), "Normals", level);
        EXPECT_TRUE(file);
        return file ? std::move(*file) : LevelConfig{};
    }
    // Opens the real play screen directly, without Press. Its results therefore collect in
    // results, and completed stays untouched.
    PlayScene* Open(LevelConfig config, int level = 5, std::vector<std::string> pieces = {}) {
        auto* scene = MySceneManager::GetBack().Navigation<PlayScene>(PlayScene::kPrefab);
        EXPECT_TRUE(scene);
        if (!scene) return nullptr;
        scene->OnStart("Normals", level, pieces, config,
                       [this](const PlayData& data) { results.push_back(data); });
        return scene;
    }

    std::unique_ptr<BoardTemplates> templates_;
    std::vector<PlayData> results;
    int settingsShown = 0;
};

}  // namespace kestova::testing
