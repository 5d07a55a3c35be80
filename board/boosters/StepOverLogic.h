// Rules of a move-limited level: goals to collect within a number of moves, with out-of-moves revivals.
#pragma once

#include <map>
#include <vector>

#include "board/boosters/BaseOverLogic.h"
#include "board/boosters/MissionTargetConfig.h"
#include "board/boosters/RevivalConfig.h"
#include "engine/core/Routine.h"

namespace kestova {

class StepOverLogic : public BaseOverLogic {
public:
    std::vector<MissionTargetConfig> configs;
    bool isCompleted = false;
    int faildNumber = 0;
    int append_step_number = 0;
    int step_number = 0;
    int remain_step_number = 0;
    int use_step = 0;

    void Init(LevelRulesHost& host, const LevelConfig& level) override;
    void Running() override;
    void Collect(const std::string& name) override;
    bool LogicCollect(const std::string& name, engine::Vec3& position) override;
    void UICollect(const std::string& name) override;
    void UseStep() override;
    void AppendVaule(int step, bool isOver, float delay) override;
    bool IsStepable() override { return step_number > 0 && !IsCollected(); }
    void UpdateUI() override;
    void AppendMoneys(int moneys, engine::Vec3 position) override;
    bool HasTarget(const std::string& name) override;
    bool IsCollected() override;
    void GiveUp() override;
    bool UsingShovel() override;

    void UpdateStep(int step);
    void StopStepScale();
    // The revival routine after extra moves were bought or watched for.
    void AppendBoosters(const RevivalConfig& revival);
    // The open goals as the level result reports them.
    std::map<std::string, int> OpenGoals() const;
    LevelRulesHost* Host() const { return host_; }

private:
    MissionTargetConfig* Find(const std::string& name);
    void StartLogic();
    engine::Routine UpdateLogic();
    void OutOfMoves();
    engine::Routine CountUp(int from, int to, bool isOver, float delay);
    void CompleteCountUp();
    engine::Routine PlaceRevivalBoosters(RevivalConfig revival);

    LevelRulesHost* host_ = nullptr;
    engine::RoutineHandle logic_;
    bool logicRunning_ = false;
    // The extra-move count-up in progress: its routine, the last value it shows, and whether it resumes
    // the rules when it ends.
    engine::RoutineHandle countUp_;
    bool countingUp_ = false;
    int countUpTo_ = 0;
    bool countUpResumes_ = false;
    bool over_ = false;
};

}  // namespace kestova
