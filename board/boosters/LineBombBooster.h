// The effect of a line bomb: rockets leave the fired piece's cell along its column and/or row and hit the
// cells they pass, one after the other, until the window's edge or a piece that blocks them.
#pragma once

#include <string>

#include "board/boosters/LineSweepBooster.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class LineBombBooster : public LineSweepBooster {
public:
    // The rocket's look. Each rocket reads it only after its first frame, so a creator may set it right
    // after creation.
    std::string fx_skill_h_fileName = "fx_skill_h.prefab";

    std::string AnimationName() const override { return "LineBombBooster"; }

    static constexpr float kCellSeconds = 0.055f;

protected:
    const char* StartSound() const override { return "rocket_bomb.wav"; }
    bool OwnCellEveryWay() const override { return false; }
    engine::Routine Travel(BoardSprite& board, Point point, Direction direction, double& due) override;
};

KESTOVA_DECLARE_COMPONENT(LineBombBooster);

}  // namespace kestova
