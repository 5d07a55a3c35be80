// Rules of a time-limited level: a clock runs down and the level ends as completed at zero.
#pragma once

#include "board/boosters/BaseOverLogic.h"

namespace kestova {

class TimeOverLogic : public BaseOverLogic {
public:
    float gameTime = 0;
    int use_step = 0;

    void Init(LevelRulesHost& host, const LevelConfig& level) override;
    void Running() override {}
    void Collect(const std::string&) override {}
    bool LogicCollect(const std::string&, engine::Vec3& position) override;
    void UICollect(const std::string&) override {}
    void UseStep() override { ++use_step; }
    void AppendVaule(int step, bool, float) override { gameTime += float(step); }
    bool IsStepable() override { return gameTime > 0; }
    void UpdateUI() override {}
    void AppendMoneys(int, engine::Vec3) override {}
    bool HasTarget(const std::string&) override { return false; }
    bool IsCollected() override { return false; }
    // A stuck board takes no more input; its clock still runs out and ends the level.
    void GiveUp() override {}
    bool UsingShovel() override { return false; }

protected:
    void Update() override;

private:
    LevelRulesHost* host_ = nullptr;
    bool over_ = false;
};

}  // namespace kestova
