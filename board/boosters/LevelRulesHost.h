// What the level rules ask of the level screen and its board.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/boosters/MissionTargetWidget.h"
#include "board/boosters/RevivalConfig.h"
#include "engine/core/Math.h"

namespace kestova {

class BoardSprite;
class StepOverLogic;

class LevelRulesHost {
public:
    using GoalCounts = std::vector<std::pair<std::string, int>>;
    // Answer of the out-of-moves offer: whether moves were bought or watched for, and what they give.
    using OutOfMovesAnswer = std::function<void(bool success, const RevivalConfig* revival)>;

    virtual ~LevelRulesHost() = default;

    // The board: nothing busy, no effect running and no match left open.
    virtual bool IsBoardSettled() = 0;
    // No cell holds a piece or an overlay.
    virtual bool IsBoardEmpty() = 0;
    // Some cell still holds a piece or an overlay; pieces on their way off the board do not count.
    virtual bool HasPiecesLeft() { return !IsBoardEmpty(); }
    // Cheese pieces over the whole board, not only the current page.
    virtual int CheeseCount() { return 0; }
    // The board is moving between pages.
    virtual bool IsPanning() { return false; }
    // Shovel question: a cell of the current page whose piece named like `name` (or, for "Jelly", whose
    // jelly overlay) would go with one more hit.
    virtual bool HasLastHitPiece(const std::string& name) {
        (void)name;
        return false;
    }
    // Shovel question: a collectible of the current page one plain `name` piece away from leaving.
    virtual bool HasCollectibleOneDropAbove(const std::string& name) {
        (void)name;
        return false;
    }

    // The level screen's two ends; each acts on its first call only and pauses the rules.
    virtual void GameCompleted(int faildNumber, int use_step, int remainStep, int reward_number) = 0;
    virtual void GameFaild(int remain_step_number, int use_step, int faildNumber,
                           const std::map<std::string, int>& targets) = 0;
    virtual void ShowOutOfMoves(const std::string& title, const GoalCounts& goals, int append_step_number,
                                int faildNumber, OutOfMovesAnswer answer) = 0;
    // Places each named special piece on a random plain cell of the current page.
    virtual void AppendBoosters(const std::vector<std::string>& names) { (void)names; }
    // Ends any tutorial mask and speech bubble over the board.
    virtual void StopTutorial() {}
    // The goal widget of a goal, or none when its asset is missing.
    virtual MissionTargetWidget* CreateGoalWidget(const std::string& prefabName, int number) {
        (void)prefabName, (void)number;
        return nullptr;
    }
    virtual engine::Vec3 GoalWidgetPosition(const MissionTargetWidget& widget) {
        (void)widget;
        return {};
    }
    // The moves label and its low-moves pulse.
    virtual void ShowSteps(int steps) { (void)steps; }
    virtual void SetStepsPulse(bool on) { (void)on; }
    virtual void PlaySound(std::string_view clip) { (void)clip; }
    // The cap on a level's money reward, and the flying label of money earned at a position.
    virtual int LevelMoneysLimit() { return std::numeric_limits<int>::max(); }
    virtual void FlyMoneys(int moneys, engine::Vec3 position) { (void)moneys, (void)position; }
    // The win sequence of a move-limited level; a host without the end-of-level bonus ends the level
    // at once with what the rules have.
    virtual void StartWinSequence(StepOverLogic& rules);

    // What the end-of-level bonus needs of the level screen.
    // The level's board, or none once it is gone.
    virtual BoardSprite* LevelBoard() { return nullptr; }
    // The goals-reached banner for the level's difficulty and goals; `closedBack` runs once it has closed.
    virtual void ShowTargetBanner(const std::string& hard, const GoalCounts& goals,
                                  std::function<void()> closedBack) {
        (void)hard, (void)goals;
        closedBack();
    }
    // The level has been won: event items are no longer collected.
    virtual void SetGameCompleted() {}
    // All input stays off while any key is held.
    virtual void AppendInputBusy(const std::string& key) { (void)key; }
    virtual void DeleteInputBusy(const std::string& key) { (void)key; }
    // The level screen's own back-key action is dropped.
    virtual void ClearBackAction() {}
    // The full-screen tap catcher; its first tap runs `action` once.
    virtual void ShowTapContinue(std::function<void()> action) { (void)action; }
    // World position of the moves label, or none when the screen has no label.
    virtual std::optional<engine::Vec3> StepsLabelPosition() { return std::nullopt; }
};

}  // namespace kestova
