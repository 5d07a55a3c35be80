// The end-of-level bonus of move-limited levels: rockets, firing, the skip, the money cap and the one end.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/boosters/StepOverBonus.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/host/BoardTemplates.h"
#include "board/model/BaseGrid.h"
#include "board/model/ContentAssets.h"
#include "board/model/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "tests/board/boosters/RulesFixture.h"
#include "tests/board/engine/PartsFixture.h"
#include "tests/support/JsonText.h"

namespace kestova::test {
namespace {

// A level screen whose fired pieces pay as the activation does, with what the bonus shows recorded. Unless
// `realEffects`, a fired piece just leaves its cell, so that no effect sets off another special piece and
// the bonus's own pace can be timed.
class BonusScene : public RulesScene {
public:
    using RulesScene::RulesScene;
    static constexpr int kPay = 2;
    int limit = std::numeric_limits<int>::max();
    int completedCalls = 0;
    int fired = 0;
    bool realEffects = false;
    std::vector<int> steps;

    int LevelMoneysLimit() override { return limit; }
    void ShowSteps(int n) override {
        RulesScene::ShowSteps(n);
        steps.push_back(n);
    }
    void CreateBooster(BoardSprite& board, const std::string& step, BaseGrid& cell) override {
        ++fired;
        if (realEffects) {
            RulesScene::CreateBooster(board, step, cell);
            return;
        }
        if (BaseOverLogic* rules = Rules()) rules->AppendMoneys(kPay, cell.transform().position());
        board.PieceBoard::CreateBooster(step, cell);
    }
    void GameCompleted(int faildNumber, int use_step, int remainStep, int reward) override {
        ++completedCalls;
        RulesScene::GameCompleted(faildNumber, use_step, remainStep, reward);
    }
};

// Small move-limited levels on the real piece templates, with the bonus switched on.
class BonusFixture {
public:
    explicit BonusFixture(unsigned seed = 7) : headless(seed) {
        tweens = std::make_unique<engine::TweenRunner>(world());
        templates = std::make_unique<BoardTemplates>(ContentAssets::DefaultContentDir());
        auto& cameraObject = world().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 0, -10});
        cameraObject.AddComponent<engine::Camera>().orthographicSize = 8;
        scene = std::make_unique<BonusScene>(world());
        scene->playEndBonus = true;
    }

    std::unique_ptr<BonusScene> scene;
    kestova::testing::HeadlessWorld headless;
    std::unique_ptr<engine::TweenRunner> tweens;
    std::unique_ptr<BoardTemplates> templates;
    BoardSprite* board = nullptr;
    engine::World& world() { return headless.world(); }

    // One goal, which no piece of the test boards can reach; Win() collects it.
    BoardSprite& Open(int moves, const std::vector<std::string>& rows) {
        nlohmann::json level = testing::ParseJson(PartsFixture::Level(rows));
        level["Mode"] = "";
        level["ModeVaule"] = moves;
        level["targets"] = nlohmann::json::array({{{"prefabName", "Droplets"}, {"weight", 1}}});
        LevelConfig copy = LevelConfig::FromJson(level.dump(), "bonus test")->Clone();
        EngineRandom random(world().random());
        copy.RandomElements(random);
        board = scene->Play(std::move(copy));
        for (int frame = 0; frame < 60 * 30 && !scene->IsRunning(); ++frame) headless.Step();
        return *board;
    }
    StepOverLogic& Rules() { return *dynamic_cast<StepOverLogic*>(scene->Rules()); }
    StepOverBonus* Bonus() { return scene->Root()->GetComponent<StepOverBonus>(); }
    BaseGrid* Cell(int row, int col) const { return board->grids.At(row, col); }
    void Place(int row, int col, const std::string& piece) {
        BaseGrid* cell = Cell(row, col);
        cell->UpdateElement(nullptr, true);
        cell->UpdateElement(cell->transform().position(), "Elements/" + piece + ".prefab", "");
    }
    // The last goal piece arrives; the rules win on the next settled frame.
    void Win() {
        engine::Vec3 at;
        ASSERT_TRUE(Rules().LogicCollect("Droplets(Clone)", at));
        Rules().UICollect("Droplets(Clone)");
    }
    int Specials() const {
        int n = 0;
        for (BaseGrid* cell : board->grids.ToList()) n += cell->IsBomb() ? 1 : 0;
        return n;
    }
    // Runs until the level has a result; false after `seconds`.
    bool RunToEnd(float seconds = 20) {
        for (int frame = 0; frame < int(seconds * 60) && !scene->LevelResult(); ++frame) headless.Step();
        return bool(scene->LevelResult());
    }
};

// Five rows of five with no three in a row and no creator, so only the bonus changes the board.
const std::vector<std::string> kEndBonusBoard = {"A B C D E", "B C D E A", "C D E A B", "D E A B C", "E A B C D"};
// One row: nothing falls, so a cell keeps what a rocket makes of it until it fires.
const std::vector<std::string> kRow = {"A B C D E A B C"};

TEST(EndBonus, NoMovesLeftFiresTheSpecialsAndCompletesOnce) {
    BonusFixture f;
    f.Open(1, kEndBonusBoard);
    f.scene->UseStep();
    f.Place(0, 0, "Bomb");
    f.Place(4, 4, "VerticalBomb");
    f.Win();
    ASSERT_TRUE(f.RunToEnd());

    EXPECT_EQ(f.scene->bannersShown, 1);
    EXPECT_TRUE(f.scene->isGameCompleted);
    EXPECT_GE(f.scene->fired, 2);
    EXPECT_EQ(f.Specials(), 0);
    EXPECT_EQ(std::count(f.scene->sounds.begin(), f.scene->sounds.end(), "remain_step.wav"), 0);
    const auto& result = *f.scene->LevelResult();
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.remainStep, 0);
    EXPECT_EQ(result.useStep, 1);
    EXPECT_EQ(result.reward, f.scene->fired * BonusScene::kPay);
    // Ended by the completion routine before the skip was offered: the input lock went back with it.
    EXPECT_TRUE(f.scene->inputBusy.empty());
    f.headless.RunSeconds(3);
    EXPECT_FALSE(f.scene->TapContinue());
    EXPECT_EQ(f.scene->completedCalls, 1);
}

TEST(EndBonus, AfterTheWinOnlyPlainColoursFallIn) {
    BonusFixture f;
    f.Open(0, {"* * *", "A B C", "B C A"});
    const BaseGrid* creator = f.Cell(0, 1);
    ASSERT_TRUE(creator->Config && creator->Config->isCreator);
    creator->Config->elements = {{"Apple", 5}, {"Droplets", 1}};
    f.Win();
    for (int frame = 0; frame < 600 && !f.scene->bannersShown; ++frame) f.headless.Step();
    ASSERT_EQ(f.scene->bannersShown, 1);
    const std::vector<ElementConfig> plain = {{"Apple", 10},  {"Book", 10}, {"Cake", 10},
                                              {"Coffee", 10}, {"Hat", 10},  {"Flower", 10}};
    EXPECT_EQ(creator->Config->elements, plain);
}

TEST(EndBonus, EachMoveLeftFliesInAsASpecialPieceThatFiresInTurn) {
    BonusFixture f;
    f.Open(5, kRow);
    f.Win();
    std::vector<double> launches, landings, fires;
    std::vector<bool> special(f.board->grids.ToList().size(), false);
    std::size_t sounds = 0;
    while (!f.scene->LevelResult() && f.headless.time().time < 20) {
        f.headless.Step();
        const double now = f.headless.time().time;
        for (; sounds < f.scene->sounds.size(); ++sounds) {
            if (f.scene->sounds[sounds] == "remain_step.wav") launches.push_back(now);
        }
        const std::vector<BaseGrid*> cells = f.board->grids.ToList();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const bool now_special = cells[i]->IsBomb();
            if (now_special && !special[i]) landings.push_back(now);
            if (!now_special && special[i]) fires.push_back(now);
            special[i] = now_special;
        }
    }
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_TRUE(f.scene->LevelResult()->completed);
    ASSERT_EQ(launches.size(), 5u);
    ASSERT_EQ(landings.size(), 5u);
    ASSERT_EQ(fires.size(), 5u);
    const double frame = 1.0 / 60 + 1e-6;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(landings[i] - launches[i], StepOverBonus::kFlightSeconds, frame);
        if (i == 0) continue;
        EXPECT_NEAR(launches[i] - launches[i - 1], StepOverBonus::kRocketGap, frame);
        EXPECT_NEAR(fires[i] - fires[i - 1], StepOverBonus::kFireGap, frame);
    }
    EXPECT_GE(fires.front(), landings.back());
    // The label counts the rockets down from the five moves the level was won with.
    const std::vector<int> countdown(f.scene->steps.end() - 5, f.scene->steps.end());
    EXPECT_EQ(countdown, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(f.Rules().step_number, 0);
    EXPECT_EQ(f.scene->LevelResult()->remainStep, 5);
    EXPECT_EQ(f.scene->completedCalls, 1);
}

TEST(EndBonus, FewerPlainCellsThanMovesLeaveTheRestForTheSkip) {
    BonusFixture f;
    f.Open(5, {"A B C"});
    f.Win();
    // Three rockets for five moves; all have landed 2.0 s after the banner closed.
    f.headless.RunSeconds(StepOverBonus::kSkipAfter + 0.05);
    EXPECT_EQ(std::count(f.scene->sounds.begin(), f.scene->sounds.end(), "remain_step.wav"), 3);
    EXPECT_EQ(f.Bonus()->RocketsInFlight(), 0);
    EXPECT_EQ(f.Rules().step_number, 2);
    const int n = 2 + f.Specials();
    // A converted piece may already have fired and paid before the skip.
    const int before = f.Rules().number_moneys;
    ASSERT_TRUE(f.scene->TapContinue());
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_EQ(f.Rules().step_number, n);
    EXPECT_GE(f.scene->LevelResult()->reward - before, n);
    EXPECT_LE(f.scene->LevelResult()->reward - before, 2 * n - 1);
}

struct SkipCase {
    const char* name;
    int limit;
    int low, high;
};

TEST(EndBonus, SkipPaysBetweenNAndTwiceNLessOneUnderTheCap) {
    // Three moves and two special pieces that appear after the banner: n is 5.
    const std::vector<SkipCase> cases = {{"no cap", std::numeric_limits<int>::max(), 5, 9},
                                         {"capped", 6, 5, 6}};
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> rewards;
        for (unsigned seed = 1; seed <= 12; ++seed) {
            BonusFixture f(seed);
            f.scene->limit = c.limit;
            f.Open(3, kEndBonusBoard);
            // The board stays busy from the banner on, which holds the rockets back until the skip.
            BonusScene* scene = f.scene.get();
            scene->settled = [scene](bool) { return scene->bannersShown == 0; };
            f.Win();
            f.headless.Step();
            ASSERT_EQ(f.scene->bannersShown, 1);
            f.Place(1, 1, "Bomb");
            f.Place(3, 3, "FlyBomb");
            f.headless.RunSeconds(StepOverBonus::kSkipAfter + 0.05);
            EXPECT_EQ(f.scene->fired, 0);
            ASSERT_TRUE(f.scene->TapContinue());
            EXPECT_FALSE(f.scene->TapContinue());
            rewards.push_back(f.scene->LevelResult()->reward);
            EXPECT_EQ(f.scene->completedCalls, 1);
        }
        EXPECT_EQ(*std::min_element(rewards.begin(), rewards.end()), c.low);
        EXPECT_LE(*std::max_element(rewards.begin(), rewards.end()), c.high);
        EXPECT_GT(*std::max_element(rewards.begin(), rewards.end()), c.low);
    }
}

TEST(EndBonus, OnlyBonusFiresPayAndNeverAboveTheCap) {
    BonusFixture f;
    f.scene->limit = 3;
    f.Open(6, kEndBonusBoard);
    // Before the goals are reached a fired piece earns nothing.
    f.Place(2, 2, "Bomb");
    f.scene->CreateBooster(*f.board, "early", *f.Cell(2, 2));
    EXPECT_EQ(f.scene->fired, 1);
    EXPECT_EQ(f.Rules().number_moneys, 0);
    f.headless.RunSeconds(1);
    // Out of each other's reach, so both fire on their own and each asks for its pay.
    f.Place(0, 0, "Bomb");
    f.Place(0, 4, "Bomb");
    f.Win();
    ASSERT_TRUE(f.RunToEnd());
    EXPECT_GT((f.scene->fired - 1) * BonusScene::kPay, 3);
    EXPECT_EQ(f.scene->LevelResult()->reward, 3);
}

TEST(EndBonus, WithTheRealEffectsTheBonusRunsToASettledEnd) {
    BonusFixture f;
    f.scene->realEffects = true;
    f.scene->limit = 5;
    f.Open(4, kEndBonusBoard);
    f.Place(2, 2, "Bomb");
    f.Win();
    ASSERT_TRUE(f.RunToEnd(30));
    EXPECT_TRUE(f.scene->LevelResult()->completed);
    EXPECT_EQ(f.scene->completedCalls, 1);
    EXPECT_LE(f.scene->LevelResult()->reward, 5);
    EXPECT_FALSE(f.scene->HasBoosterEffects(*f.board));
    EXPECT_EQ(f.Specials(), 0);
}

TEST(EndBonus, RocketsInFlightAtTheSkipLeaveTheDestroyedBoardAlone) {
    BonusFixture f;
    f.Open(5, kRow);
    f.Win();
    // Input stays off and nothing can be skipped for the first two seconds.
    f.headless.RunSeconds(StepOverBonus::kSkipAfter - 0.05);
    EXPECT_EQ(f.scene->inputBusy.size(), 1u);
    EXPECT_FALSE(f.scene->IsTapContinueShown());
    EXPECT_FALSE(f.scene->backActionCleared);
    f.headless.RunSeconds(0.1);
    EXPECT_TRUE(f.scene->inputBusy.empty());
    EXPECT_TRUE(f.scene->backActionCleared);
    ASSERT_TRUE(f.scene->IsTapContinueShown());
    ASSERT_GT(f.Bonus()->RocketsInFlight(), 0);
    const int landed = f.Specials();
    const int left = f.Rules().step_number;
    EXPECT_EQ(left, 5 - landed);
    ASSERT_TRUE(f.scene->TapContinue());
    EXPECT_EQ(f.Bonus()->RocketsInFlight(), 0);
    EXPECT_EQ(f.Rules().step_number, left + landed);
    f.board->DestoryBoard(0.3f);
    f.headless.RunSeconds(3);
    EXPECT_EQ(f.scene->Board(), nullptr);
    EXPECT_EQ(f.Rules().step_number, left + landed);
    EXPECT_EQ(f.scene->completedCalls, 1);
}

}  // namespace
}  // namespace kestova::test
