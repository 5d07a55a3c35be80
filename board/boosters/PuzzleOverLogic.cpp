#include "board/boosters/PuzzleOverLogic.h"

#include "board/boosters/LevelRulesHost.h"

namespace kestova {

void PuzzleOverLogic::Init(LevelRulesHost& host, const LevelConfig& level) {
    host_ = &host;
    Config = level.Clone();
}

bool PuzzleOverLogic::LogicCollect(const std::string&, engine::Vec3& position) {
    position = {};
    return false;
}

void PuzzleOverLogic::UseStep() {
    --Config.ModeVaule;
    ++use_step;
}

bool PuzzleOverLogic::IsStepable() {
    return Config.ModeVaule > 0 && host_ && !host_->IsBoardEmpty();
}

void PuzzleOverLogic::GiveUp() {
    if (!host_ || over_) return;
    over_ = true;
    // An emptied board has no move because it is done, not because it is stuck.
    if (!host_->HasPiecesLeft())
        host_->GameCompleted(0, use_step, 0, 0);
    else
        host_->GameFaild(Config.ModeVaule, use_step, 0, {});
}

void PuzzleOverLogic::Update() {
    if (!host_ || over_ || !host_->IsBoardSettled()) return;
    // An emptied board wins at once: with no piece left no further move can spend the moves.
    if (host_->IsBoardEmpty()) {
        over_ = true;
        host_->GameCompleted(0, use_step, 0, 0);
    } else if (Config.ModeVaule <= 0 && host_->HasPiecesLeft()) {
        // Only pieces still held lose: cleared pieces playing their exit are about to empty the board.
        over_ = true;
        host_->GameFaild(Config.ModeVaule, use_step, 0, {});
    }
}

}  // namespace kestova
