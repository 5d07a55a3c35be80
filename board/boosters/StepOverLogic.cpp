/*
 * Runs a move-limited level: counts goals and moves, and decides when the level is won, out of
 * moves or given up. Init must come before Running, which makes the goal widgets and starts
 * UpdateLogic, a loop that looks at the board once a frame. The loop ends on a win or on an offer
 * of more moves; an accepted offer adds moves through AppendVaule, and the end of that count-up
 * starts the loop again. Each goal has one count for the rules and one for the display, so a piece
 * can count before its flight ends.
 */
#include "board/boosters/StepOverLogic.h"

#include <algorithm>

#include "board/boosters/LevelRulesHost.h"
#include "board/model/EngineRandom.h"
#include "engine/core/World.h"

namespace kestova {

namespace {
constexpr int kLowMoves = 3;
constexpr float kCountUpStep = 0.2f;
constexpr float kPanPoll = 0.1f;
}  // namespace

void StepOverLogic::Init(LevelRulesHost& host, const LevelConfig& level) {
    host_ = &host;
    configs.clear();
    for (const ElementConfig& target : level.targets) {
        // Targets with no positive weight are dropped here, so they get no widget and cannot hold
        // up the win.
        if (target.weight > 0) configs.emplace_back(target.prefabName, target.weight);
    }
    step_number = level.ModeVaule;
    UpdateStep(step_number);
    UpdateUI();
}

void StepOverLogic::Running() {
    for (MissionTargetConfig& goal : configs) {
        goal.controller = host_->CreateGoalWidget(goal.prefabName, goal.number_for_ui);
        // The host may give no widget. The goal still counts, and the level can be won without it.
        if (MissionTargetWidget* widget = goal.controller.get())
            widget->OnStart(goal.prefabName, goal.number_for_ui);
    }
    StartLogic();
}

MissionTargetConfig* StepOverLogic::Find(const std::string& name) {
    // The name is stripped before the comparison, so a cloned object's name finds its goal too.
    const std::string bare = StripClone(name);
    for (MissionTargetConfig& goal : configs) {
        if (goal.prefabName == bare) return &goal;
    }
    return nullptr;
}

// Counts a piece for the rules and the display in one go. LogicCollect and UICollect split the
// same work for a piece that flies to its goal.
void StepOverLogic::Collect(const std::string& name) {
    MissionTargetConfig* goal = Find(name);
    if (!goal) return;
    goal->LogicCollect();
    goal->UICollect(false, *host_);
}

// The position is reset first, so the caller gets the origin when no goal matches.
bool StepOverLogic::LogicCollect(const std::string& name, engine::Vec3& position) {
    position = {};
    MissionTargetConfig* goal = Find(name);
    if (!goal) return false;
    // A goal without a widget still counts; its piece flies to the origin.
    if (MissionTargetWidget* widget = goal->controller.get()) position = host_->GoalWidgetPosition(*widget);
    return goal->LogicCollect();
}

void StepOverLogic::UICollect(const std::string& name) {
    MissionTargetConfig* goal = Find(name);
    if (!goal) return;
    host_->PlaySound("collect.wav");
    goal->UICollect(true, *host_);
}

void StepOverLogic::UseStep() {
    // A running count-up ends first, so the label is left showing the moves after this one.
    CompleteCountUp();
    ++use_step;
    --step_number;
    UpdateStep(step_number);
    // Tested for equality, so the pulse starts on the step from 4 to 3 and is not started again at
    // 2 or 1.
    if (step_number == kLowMoves) host_->SetStepsPulse(true);
}

void StepOverLogic::UpdateStep(int step) {
    host_->ShowSteps(step);
}

void StepOverLogic::StopStepScale() {
    // The pulse stops when the moves are above 3 again. A grant that brings 0 up to 3 leaves it
    // on.
    if (step_number > kLowMoves) host_->SetStepsPulse(false);
}

// The new moves count at once in step_number, and just the label climbs. A count-up still running
// is finished first, so two of them cannot write to the label together.
void StepOverLogic::AppendVaule(int step, bool isOver, float delay) {
    CompleteCountUp();
    const int from = step_number;
    step_number += step;
    // This state is set before the routine starts, so that CompleteCountUp can finish the job at
    // any point of the climb.
    countingUp_ = true;
    countUpTo_ = step_number;
    countUpResumes_ = isOver;
    countUp_ = StartRoutine(CountUp(from, step_number, isOver, delay));
    StopStepScale();
}

engine::Routine StepOverLogic::CountUp(int from, int to, bool isOver, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    // From 0 to 5 the label shows 1, 2, 3, 4, 5 with 0.2 s after each, so the rules resume one
    // second after the first.
    for (int v = from + 1; v <= to; ++v) {
        UpdateStep(v);
        host_->PlaySound("buy_steps.wav");
        co_await engine::WaitForSeconds{kCountUpStep};
    }
    countingUp_ = false;
    if (isOver) {
        Pause(false);
        StartLogic();
    }
}

// Ends a climb early with the same outcome as letting it run: the label at its last value and,
// after a revival, the rules resumed.
void StepOverLogic::CompleteCountUp() {
    if (!countingUp_) return;
    // Cleared before anything else, so a nested call finds nothing left to complete.
    countingUp_ = false;
    StopRoutine(countUp_);
    UpdateStep(countUpTo_);
    if (countUpResumes_) {
        Pause(false);
        StartLogic();
    }
}

void StepOverLogic::StartLogic() {
    // One loop at a time: a second would start the win or the offer twice. A level that was given
    // up does not restart.
    if (logicRunning_ || over_) return;
    logicRunning_ = true;
    logic_ = StartRoutine(UpdateLogic());
    // If no routine was started the flag is taken back, or later calls would be refused.
    if (!logic_) logicRunning_ = false;
}

engine::Routine StepOverLogic::UpdateLogic() {
    for (;;) {
        co_await engine::EndOfFrame{};
        // Given up meanwhile: the level is over, and no offer of more moves may open for it.
        if (over_) {
            logicRunning_ = false;
            co_return;
        }
        // Waiting for open matches too: a pending match can still complete the goals.
        if (!host_->IsBoardSettled()) continue;
        // While a goal reports IsFly, neither ending is decided.
        if (std::any_of(configs.begin(), configs.end(),
                        [](const MissionTargetConfig& g) { return g.IsFly(); }))
            continue;
        // Goals are tested before moves, so a last move that completes them wins with 0 moves
        // left.
        if (IsCollected()) {
            logicRunning_ = false;
            remain_step_number = step_number;
            isCompleted = true;
            host_->StartWinSequence(*this);
            co_return;
        }
        if (step_number <= 0) {
            // Cleared before the offer opens, so that the answer can start the loop again.
            logicRunning_ = false;
            OutOfMoves();
            co_return;
        }
    }
}

void StepOverLogic::OutOfMoves() {
    host_->StopTutorial();
    LevelRulesHost::GoalCounts goals;
    for (const MissionTargetConfig& goal : configs)
        goals.emplace_back(goal.prefabName, goal.number_for_logic);
    engine::Handle<StepOverLogic> self(this);
    host_->ShowOutOfMoves("ui_out_of_moves_message", goals, append_step_number, faildNumber,
                          [self](bool success, const RevivalConfig* revival) {
                              StepOverLogic* rules = self.get();
                              if (!rules) return;
                              // Counts each answered offer, accepted or not, and so already
                              // includes the refusal that GiveUp reports.
                              ++rules->faildNumber;
                              if (success && revival)
                                  rules->AppendBoosters(*revival);
                              else
                                  rules->GiveUp();
                          });
}

void StepOverLogic::AppendBoosters(const RevivalConfig& revival) {
    // Works on a copy, since the caller's record is constant and the number of moves may change
    // below.
    RevivalConfig granted = revival;
    // A revival of 0 or 5 moves is the paid kind, and gives five.
    if (granted.step_number == 0 || granted.step_number == 5) {
        ++append_step_number;
        granted.step_number = 5;
    }
    // Passing true makes the end of the count-up unpause the rules and restart the loop that ended
    // when the moves ran out.
    AppendVaule(granted.step_number, true, 0);
    StartRoutine(PlaceRevivalBoosters(std::move(granted)));
}

// Takes the record by value, because the routine outlives the call that started it and a reference
// would be left dangling.
engine::Routine StepOverLogic::PlaceRevivalBoosters(RevivalConfig revival) {
    // One wait comes before the first test, which gives a camera move time to begin.
    co_await engine::WaitForSeconds{kPanPoll};
    while (host_->IsPanning()) co_await engine::WaitForSeconds{kPanPoll};
    EngineRandom random(world().random());
    std::vector<std::string> names;
    for (const InnerBoosterFields& fields : revival.configs) {
        auto some = InnerBoosterConfig{fields.icon, fields.boosters}.RandomBoosters(random);
        names.insert(names.end(), some.begin(), some.end());
    }
    // The boosters of all entries are gathered first and handed over in one call.
    if (!names.empty()) host_->AppendBoosters(names);
}

std::map<std::string, int> StepOverLogic::OpenGoals() const {
    std::map<std::string, int> open;
    // A name the file repeats adds up rather than losing a count.
    for (const MissionTargetConfig& goal : configs) open[goal.prefabName] += goal.number_for_logic;
    return open;
}

void StepOverLogic::GiveUp() {
    // Once the goals are reached the level is won: a board left without moves by the bonus is no loss.
    if (over_ || isCompleted) return;
    over_ = true;
    host_->GameFaild(step_number, use_step, faildNumber, OpenGoals());
}

void StepOverLogic::UpdateUI() {
    MissionTargetConfig* cheese = nullptr;
    for (MissionTargetConfig& goal : configs) {
        if (goal.prefabName == "Cheese") {
            cheese = &goal;
            break;
        }
    }
    // The cheese goal follows the pieces on the board, replacing the weight from the level. Init
    // calls this, so the board must be built by then.
    if (cheese) cheese->number_for_logic = cheese->number_for_ui = host_->CheeseCount();
    for (MissionTargetConfig& goal : configs) goal.UpdateUI();
}

void StepOverLogic::AppendMoneys(int moneys, engine::Vec3 position) {
    // Money is earned during the end bonus, not in normal play.
    if (!isCompleted) return;
    number_moneys = int(std::min<long long>((long long)number_moneys + moneys, host_->LevelMoneysLimit()));
    host_->FlyMoneys(moneys, position);
}

bool StepOverLogic::HasTarget(const std::string& name) {
    for (const MissionTargetConfig& goal : configs) {
        if (goal.prefabName == name && goal.number_for_logic > 0) return true;
    }
    return false;
}

bool StepOverLogic::IsCollected() {
    // A level without goals counts as collected, so it is won on the first settled frame.
    return std::none_of(configs.begin(), configs.end(),
                        [](const MissionTargetConfig& g) { return g.number_for_logic > 0; });
}

// Tells whether one shovel hit could finish the level: 3 moves or fewer, and each open goal down
// to its last piece. One goal with 2 left is enough to refuse.
bool StepOverLogic::UsingShovel() {
    if (step_number > kLowMoves) return false;
    std::vector<std::string> last;
    for (const MissionTargetConfig& goal : configs) {
        if (goal.number_for_logic > 1) return false;
        if (goal.number_for_logic == 1) last.push_back(goal.prefabName);
    }
    if (std::find(last.begin(), last.end(), "Grassland") != last.end()) return false;
    if (last.size() <= 2 && std::find(last.begin(), last.end(), "Cola") != last.end()) {
        // Cola may be open together with one other goal. Alone it qualifies at once; with a Box
        // goal, the host must find a Box one drop above a collectible.
        std::erase(last, "Cola");
        if (last.empty()) return true;
        return host_->HasCollectibleOneDropAbove(last.front());
    }
    // Also refuses when no goal is open, as the list is then empty.
    if (last.size() != 1) return false;
    static const std::vector<std::string> kHitNames = {"Droplets", "Apple",     "Book",   "Cake",
                                                       "Coffee",   "Flower",    "Bucket", "Bottle",
                                                       "Box",      "Roadblock", "Jelly"};
    const std::string& name = last.front();
    if (std::find(kHitNames.begin(), kHitNames.end(), name) == kHitNames.end()) return false;
    return host_->HasLastHitPiece(name);
}

}  // namespace kestova
