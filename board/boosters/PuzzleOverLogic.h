// Rules of a puzzle level: empty the board of every piece and overlay within the moves.
#pragma once

#include "board/boosters/BaseOverLogic.h"

namespace kestova {

class PuzzleOverLogic : public BaseOverLogic {
public:
    // The level screen's copy; its ModeVaule is the moves left.
    LevelConfig Config;
    int use_step = 0;

    void Init(LevelRulesHost& host, const LevelConfig& level) override;
    void Running() override {}
    void Collect(const std::string&) override {}
    bool LogicCollect(const std::string&, engine::Vec3& position) override;
    void UICollect(const std::string&) override {}
    void UseStep() override;
    void AppendVaule(int step, bool, float) override { Config.ModeVaule += step; }
    bool IsStepable() override;
    void UpdateUI() override {}
    void AppendMoneys(int, engine::Vec3) override {}
    bool HasTarget(const std::string&) override { return false; }
    bool IsCollected() override { return false; }
    // Lost with the moves left, so a stuck board or a player who leaves ends the level; an emptied
    // board wins instead.
    void GiveUp() override;
    bool UsingShovel() override { return false; }

protected:
    void Update() override;

private:
    LevelRulesHost* host_ = nullptr;
    bool over_ = false;
};

}  // namespace kestova
