#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/CellTable.h"
#include "board/model/LayeredExtras.h"
#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "level/PlayScene.h"
#include "engine/ui/Text.h"
#include "level/TutorialHelper.h"
#include "level/TutorialLevel.h"
#include "level/UITutorial.h"
#include "tests/level/LevelRoadFixture.h"

namespace kestova {
namespace {

using Json = nlohmann::json;

class TutorialLevelTest : public testing::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        LevelRoadHooks::Get().startTutorial = [](engine::GameObject& board, const std::string& type, int level,
                                                 std::function<void()> done) {
            TutorialLevel::Start(board, type, level, std::move(done));
        };
        // The booster tutorials are seen: these tests watch the level scripts.
        for (const char* id : TutorialLevel::kBoosters) GameDataHelper::Get().SetGroupValue("Tutorial", id, true);
    }

    // Opens a level and runs until the goals banner has closed and the tutorial has started.
    PlayScene* Play(int level) { return Play(File(level), level); }
    PlayScene* Play(LevelConfig file, int level) {
        PlayScene* scene = Open(std::move(file), level);
        if (!scene) return nullptr;
        for (int i = 0; i < 60 * 8 && (scene->trail.empty() || scene->trail.back() != "banner closed"); ++i)
            world_.Step();
        world_.RunSeconds(0.5);
        return scene;
    }

    static std::vector<std::string> InputCells(BoardSprite& board) {
        std::vector<std::string> out;
        for (int r = 0; r < board.grids.rows(); ++r)
            for (int c = 0; c < board.grids.cols(); ++c)
                if (BaseGrid* cell = board.grids.At(r, c))
                    if (auto* box = cell->gameObject().GetComponent<engine::BoxCollider2D>(); box && box->enabled())
                        out.push_back(std::to_string(r) + "," + std::to_string(c));
        return out;
    }

    bool Done(PlayScene& scene) const { return scene.trail.back() == "tutorial done"; }

    // Presses the full-screen button over the screen.
    bool TapFullButton(PlayScene& scene) {
        for (auto* button : scene.gameObject().GetComponentsInChildren<engine::ui::Button>()) {
            engine::Transform* parent = button->transform().parent();
            if (button->gameObject().name() != "background" || !parent ||
                parent->gameObject().name().find("full_button") == std::string::npos)
                continue;
            button->onClick().Invoke();
            world_.Step();
            return true;
        }
        return false;
    }
};

TEST_F(TutorialLevelTest, LevelOneGuidesTheSwapThenSpotlightsTheGoals) {
    PlayScene* scene = Play(1);
    ASSERT_TRUE(scene);
    BoardSprite* board = scene->Board();
    ASSERT_TRUE(board);
    ASSERT_FALSE(Done(*scene));
    EXPECT_TRUE(board->transform().Find("Tutorial")) << "the board mask is up";
    EXPECT_EQ(InputCells(*board), (std::vector<std::string>{"4,7", "5,7"}));
    EXPECT_TRUE(board->DoubleClickBan) << "a guided swap refuses double taps";
    EXPECT_FALSE(board->gameObject().GetComponent<BoardHint>()) << "no idle hints during the tutorial";
    // The back key does nothing while the tutorial runs.
    EXPECT_TRUE(board->gameObject().GetComponent<TutorialLevel>()->running());

    // The player's move starts and settles: the mask goes and the goals widget is spotlit.
    board->OnStepStart.Invoke();
    EXPECT_FALSE(board->DoubleClickBan);
    board->OnStepEnd.Invoke();
    world_.RunSeconds(1);
    EXPECT_FALSE(board->transform().Find("Tutorial"));
    EXPECT_EQ(InputCells(*board).size(), size_t(board->grids.rows() * board->grids.cols()) -
                                             [&] {
                                                 size_t empty = 0;
                                                 for (int r = 0; r < board->grids.rows(); ++r)
                                                     for (int c = 0; c < board->grids.cols(); ++c)
                                                         empty += board->grids.At(r, c) == nullptr;
                                                 return empty;
                                             }())
        << "every cell takes input again";
    EXPECT_TRUE(scene->gameObject().GetComponentInChildren<UITutorial>()) << "the goals are spotlit";
    ASSERT_FALSE(Done(*scene));

    // Taps in the first 1.5 s do nothing; a later tap anywhere ends the tutorial and idle hints start.
    ASSERT_TRUE(TapFullButton(*scene));
    world_.RunSeconds(0.1);
    EXPECT_FALSE(Done(*scene));
    world_.RunSeconds(0.6);
    ASSERT_TRUE(TapFullButton(*scene));
    world_.RunSeconds(1);
    EXPECT_TRUE(Done(*scene));
    EXPECT_TRUE(board->gameObject().GetComponent<BoardHint>());
    EXPECT_FALSE(board->gameObject().GetComponent<TutorialLevel>()->running());
}

// The tutorial drops only its own board listeners: a spider hops at every step end, also while a
// guided swap waits and after it.
TEST_F(TutorialLevelTest, ASpiderKeepsHoppingThroughTheTutorialsStepEnds) {
    LevelConfig file = File(1);
    // A spider far from the guided cells.
    const size_t at = size_t(1 * 13 + 3);
    ASSERT_LT(at, file.grids.size());
    ASSERT_TRUE(file.grids[at] && file.grids[at]->elementConfig);
    file.grids[at]->elementConfig->extras.push_back("Spider_1");
    PlayScene* scene = Play(std::move(file), 1);
    ASSERT_TRUE(scene);
    BoardSprite* board = scene->Board();
    ASSERT_TRUE(board);
    auto spiders = board->gameObject().GetComponentsInChildren<Spider>();
    ASSERT_EQ(spiders.size(), 1u);
    engine::Handle<Spider> spider(*spiders.front());
    auto where = [&] {
        BaseGrid* cell = spider ? spider->Grid() : nullptr;
        return cell ? std::to_string(cell->Point.row) + "," + std::to_string(cell->Point.col) : std::string("gone");
    };
    std::vector<std::string> path{where()};
    EXPECT_EQ(path.back(), "1,3");
    // The guided swap's move starts and settles; then the spotlight; then play goes on.
    board->OnStepStart.Invoke();
    board->OnStepEnd.Invoke();
    world_.RunSeconds(1);
    path.push_back(where());
    EXPECT_NE(path.back(), path.front()) << "the spider did not hop at the guided move's end";
    board->OnStepEnd.Invoke();
    world_.RunSeconds(1);
    path.push_back(where());
    EXPECT_NE(path.back(), path[1]) << "the spider did not hop at the next step end";
    EXPECT_FALSE(Done(*scene));
}

TEST_F(TutorialLevelTest, ALevelWithoutAScriptEndsAtOnce) {
    PlayScene* scene = Play(6);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(Done(*scene));
    EXPECT_FALSE(scene->Board()->transform().Find("Tutorial"));
}

TEST_F(TutorialLevelTest, ScriptedLevelsAreTheTwentyOneThatTeach) {
    const std::vector<int> scripted = {1, 2, 3, 4, 5, 7, 8, 11, 19, 24, 36, 50, 66, 80, 88, 118, 131, 151, 181, 221, 261};
    for (int level = 0; level <= 300; ++level) {
        const bool expected = std::find(scripted.begin(), scripted.end(), level) != scripted.end();
        EXPECT_EQ(TutorialLevel::HasScript(level), expected) << level;
    }
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

class BoosterTutorialTest : public TutorialLevelTest {};

TEST_F(BoosterTutorialTest, TheUnlockLevelGuidesTheBoosterOnceAndKeepsItSeen) {
    GameDataHelper::Get().SetGroupValue("Tutorial", "booster_paint_roll", "yes");
    auto inventory = BoosterHelper::Inventory();
    const int level = inventory->GetLevel("booster_paint_roll");
    ASSERT_GT(level, 0);
    const int64_t owned = inventory->GetBoosterNumber("booster_paint_roll");
    PlayScene* scene = Play(level);
    ASSERT_TRUE(scene);
    // Only JSON true counts as seen: the tutorial runs, is saved at its start and grants one when none is owned.
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("Tutorial", "booster_paint_roll", false), Json(true));
    EXPECT_EQ(inventory->GetBoosterNumber("booster_paint_roll"), owned > 0 ? owned : 1);
    EXPECT_FALSE(Done(*scene));
    EXPECT_FALSE(scene->Board()->transform().Find("Tutorial")) << "no level script in the same attempt";
    ASSERT_TRUE(EscapeInputHelper::Exists());
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying()) << "the back key is dead during the guided tap";
    EXPECT_TRUE(scene->gameObject().GetComponentInChildren<UITutorial>());

    // Leaving mid-way: the back key comes back with the screen, and the tutorial stays seen.
    MySceneManager::GetBack().Clear();
    world_.RunFrames(2);
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("Tutorial", "booster_paint_roll", false), Json(true));
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

class TutorialOverlayTest : public TutorialLevelTest {
protected:
    engine::ui::Text* Message(engine::GameObject& holder) {
        engine::Transform* t = holder.transform().Find("miranda_dialog(Clone)/safe_area/background/background/message");
        return t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
    }
};

TEST_F(TutorialOverlayTest, APagedDialogFinishesTypingTurnsPagesAndEndsBeforeItCloses) {
    PlayScene* scene = Play(6);
    ASSERT_TRUE(scene);
    int ended = 0;
    engine::GameObject* holder = TutorialHelper::ShowDialog2(scene->transform(), "First page#Second page", {0, 0},
                                                             "miranda_dialog", 0.5f, true, [&] { ++ended; });
    ASSERT_TRUE(holder);
    engine::Handle<engine::GameObject> held(*holder);
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying()) << "the back key is dead while the dialog is open";
    engine::ui::Text* text = Message(*holder);
    ASSERT_TRUE(text);
    world_.RunSeconds(0.5);  // opened, typing the first page
    EXPECT_NE(text->text(), "First page");
    ASSERT_TRUE(TapFullButton(*scene));
    EXPECT_EQ(text->text(), "First page") << "a tap while typing shows the whole page";
    ASSERT_TRUE(TapFullButton(*scene));
    world_.RunSeconds(2);
    EXPECT_EQ(text->text(), "Second page");
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(TapFullButton(*scene));
    EXPECT_EQ(ended, 1) << "the end action runs first";
    EXPECT_TRUE(held) << "the dialog is still closing";
    world_.RunSeconds(2);
    EXPECT_FALSE(held);
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
}

}  // namespace
}  // namespace kestova
