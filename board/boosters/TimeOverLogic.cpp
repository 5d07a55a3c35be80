/*
 * Counts a level's time down each frame and reports it completed, once, when the clock is out and
 * the board has settled.
 */
#include "board/boosters/TimeOverLogic.h"

#include "board/boosters/LevelRulesHost.h"
#include "engine/core/World.h"

namespace kestova {

void TimeOverLogic::Init(LevelRulesHost& host, const LevelConfig& level) {
    host_ = &host;
    gameTime = float(level.ModeVaule);
}

bool TimeOverLogic::LogicCollect(const std::string&, engine::Vec3& position) {
    position = {};
    return false;
}

void TimeOverLogic::Update() {
    if (!host_ || over_) return;
    gameTime -= world().time().deltaTime;
    // While the board is still moving, added time can lift the clock above zero again and play
    // goes on.
    if (gameTime > 0 || !host_->IsBoardSettled()) return;
    over_ = true;
    host_->GameCompleted(0, use_step, 0, 0);
}

}  // namespace kestova
