// The fly bomb's small blast: a plus around the cell, or the full 3 x 3 square for two fly bombs.
#pragma once

#include "board/boosters/BaseBooster.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class CrossBooster : public BaseBooster {
public:
    // Template value: the 3 x 3 form of two fly bombs swapped together.
    bool isTwoFly = false;

    void Running(LandingAction action) override;
    std::vector<BaseGrid*> GetGrids() override;
    std::vector<Point> GetDestoryWalls() override;
    std::vector<BaseGrid*> GetForceGrids() override;
    std::string AnimationName() const override { return "CrossBooster"; }
};

KESTOVA_DECLARE_COMPONENT(CrossBooster);

}  // namespace kestova
