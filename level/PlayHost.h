// The board and level rules of one level without a screen: the level screen and the level runner play on it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "board/boosters/BaseOverLogic.h"
#include "board/boosters/BoosterPickers.h"
#include "board/boosters/LevelRulesHost.h"
#include "board/engine/BoardParts.h"
#include "board/engine/LevelRulesSeams.h"
#include "board/engine/host/BoardHost.h"
#include "level/PlayData.h"

namespace kestova {

// The board runs its real matching, clearing and gravity.
class PlayHost : public WithBoardParts<BoardHost>,
                 public LevelRulesHost,
                 public LevelRulesSeams,
                 public BoosterPickerHost {
public:
    struct Result {
        bool completed = false;
        int remainStep = 0;
        int useStep = 0;
        int faildNumber = 0;
        int reward = 0;
        std::map<std::string, int> targets;
    };

    explicit PlayHost(engine::World& world) : WithBoardParts<BoardHost>(world) {}

    // Runs once with the level's record when the level ends; listeners added later hear nothing.
    void AddCompletedListener(std::function<void(const PlayData&)> listener);
    const std::optional<PlayData>& Completed() const { return completed_; }
    // Spends one in-level booster at its pick; true when spent (or in free use). Without it nothing
    // is taken, as in board tests that have no inventory.
    std::function<bool(const std::string& booster)> spendBooster;
    // Pieces dropped on the board wait this long before they land.
    static constexpr float kAppendSeconds = 0.1f;
    void AppendBoosters(const std::vector<std::string>& names) override;
    // The names dropped so far, and the ones skipped for want of a cell.
    std::vector<std::string> appended, skipped;

    // Attaches the rules of the level's mode and opens the board; the rules start running once the
    // intro pan has ended. Level `level` of "Normals", or none (logged) when it cannot be read.
    BoardSprite* PlayLevel(const TextAssetSource& assets, int level);
    BoardSprite* Play(LevelConfig config);

    BaseOverLogic* Rules() const { return rules_.get(); }
    // The intro pan has ended and the rules run.
    bool IsRunning() const { return running_; }
    void SetRunning() { running_ = true; }
    const std::optional<Result>& LevelResult() const { return result_; }
    // The open out-of-moves offer, answered by the test or the player; empty when none is open.
    OutOfMovesAnswer offer;
    int offersShown = 0;
    int shownSteps = 0;
    bool stepsPulsing = false;

    // Board seams.
    GoalLogic* OverLogic() override { return rules_.get(); }
    BuildActivityOdds BuildActivity(const std::string& hard) override;
    bool IsStepable() override;
    void UseStep() override;
    // Moves the board has counted; a move the board turns down leaves it as it was.
    int StepsUsed() const { return stepsUsed_; }
    void UpdateUI() override;
    void StartShuffle(BoardSprite& board) override;
    void UpdateShuffle(BoardSprite& board) override { StartShuffle(board); }
    void StartSubscriptionHint(BoardSprite& board) override;
    void StopSubscriptionHint(BoardSprite& board) override;
    void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) override;
    void CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) override;
    void GrasslanBox(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell,
                     bool isHorizontal, bool isVertical) override;
    bool HasBoosterEffects(BoardSprite& board) override;
    // The goals are reached: removed pieces no longer count for the collect event.
    bool IsGameCompleted() override;

    // What the hint and the shuffle ask of the rules.
    bool HasTarget(const std::string& name) override { return rules_ && rules_->HasTarget(name); }
    void GiveUp() override {
        if (rules_) rules_->GiveUp();
    }
    bool UsingShovel() override { return rules_ && rules_->UsingShovel(); }
    int LastPlayLevel() override { return lastPlayLevel; }
    int lastPlayLevel = 1;

    // Level rules host.
    bool IsBoardSettled() override;
    bool IsBoardEmpty() override;
    bool HasPiecesLeft() override;
    int CheeseCount() override;
    bool IsPanning() override;
    bool HasLastHitPiece(const std::string& name) override;
    bool HasCollectibleOneDropAbove(const std::string& name) override;
    void GameCompleted(int faildNumber, int use_step, int remainStep, int reward_number) override;
    void GameFaild(int remain_step_number, int use_step, int faildNumber,
                   const std::map<std::string, int>& targets) override;
    void ShowOutOfMoves(const std::string& title, const GoalCounts& goals, int append_step_number,
                        int faildNumber, OutOfMovesAnswer answer) override;
    void ShowSteps(int steps) override { shownSteps = steps; }
    void SetStepsPulse(bool on) override { stepsPulsing = on; }

    // The end-of-level bonus runs when set; otherwise a win ends the level at once, which keeps
    // headless runs short.
    bool playEndBonus = false;
    // The goals-reached banner stands this long before it closes.
    float bannerSeconds = 0;
    int bannersShown = 0;
    bool isGameCompleted = false;
    std::set<std::string> inputBusy;
    bool backActionCleared = false;
    // None leaves the bonus without rockets, as a screen without its moves label does.
    std::optional<engine::Vec3> stepsLabel = engine::Vec3{-4, 6, 0};
    // The tap catcher's first tap: runs its action once; false when none is shown.
    bool TapContinue();
    bool IsTapContinueShown() const { return bool(tapContinue_); }

    void StartWinSequence(StepOverLogic& rules) override;
    BoardSprite* LevelBoard() override { return Board(); }
    void ShowTargetBanner(const std::string& hard, const GoalCounts& goals,
                          std::function<void()> closedBack) override;
    void SetGameCompleted() override { isGameCompleted = true; }
    void AppendInputBusy(const std::string& key) override { inputBusy.insert(key); }
    void DeleteInputBusy(const std::string& key) override { inputBusy.erase(key); }
    void ClearBackAction() override { backActionCleared = true; }
    void ShowTapContinue(std::function<void()> action) override { tapContinue_ = std::move(action); }
    std::optional<engine::Vec3> StepsLabelPosition() override { return stepsLabel; }

    // Booster pickers.
    int sortingOrder = 300;
    BoardSprite* PickerBoard() override { return Board(); }
    engine::GameObject* PickerParent() override { return Root(); }
    void SetSortingOrder(int order) override { sortingOrder = order; }
    // What the player boosters do once their picker has a choice; each counts the booster spent in
    // `boostersUsed`. The paint roller's both-directions line effect comes from `paintRollLine` when set.
    static constexpr float kGlovesSeconds = 0.5f;
    static constexpr float kPaintRollSeconds = 0.67f;
    std::map<std::string, int> boostersUsed;
    std::function<void(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell)> paintRollLine;
    bool AcceptShovel(BaseGrid& cell);
    bool AcceptGloves(BaseGrid& grid1, BaseGrid& grid2);
    bool AcceptPaintRoll(BaseGrid& cell);

    std::vector<std::string> interfaceEffects;
    void PlayInterfaceEffect(engine::GameObject&, const std::string& effect, float) override {
        interfaceEffects.push_back(effect);
    }

protected:
    // The boosters' figures, shown by a screen; without one nothing shows. The shovel digs once its figure
    // has played; the gloves' figure enters at the first cell and follows the pieces to the second.
    virtual void ShovelFigure(BaseGrid& cell, std::function<void()> dig) {
        (void)cell;
        dig();
    }
    virtual engine::Handle<engine::GameObject> GlovesFigure(BaseGrid& first) {
        (void)first;
        return {};
    }
    virtual void GlovesSwapped(engine::Handle<engine::GameObject> figure, BaseGrid& second) {
        (void)figure, (void)second;
    }
    virtual void PaintRollFigure(BaseGrid& cell) { (void)cell; }

    // The board's opening pan has ended. Without a screen the rules and the idle hint start at once;
    // a screen shows the goals banner first.
    virtual void OnBoardReady();
    // Whether the board starts its logic as soon as the pan ends.
    virtual bool StartsAtReady() const { return true; }
    // The level's record is ready; a screen hides its panels before it raises it.
    virtual void Finish(PlayData data) { RaiseCompleted(std::move(data)); }
    void RaiseCompleted(PlayData data);

private:
    void End(Result result);
    bool Spend(const std::string& booster);
    void Land(std::string name, std::vector<engine::Handle<BaseGrid>> candidates);

    engine::Handle<BaseOverLogic> rules_;
    std::optional<Result> result_;
    bool running_ = false;
    int stepsUsed_ = 0;
    std::function<void()> tapContinue_;
    std::vector<std::function<void(const PlayData&)>> completedListeners_;
    std::optional<PlayData> completed_;
};

}  // namespace kestova
