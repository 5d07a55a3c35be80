// The big bomb's blast: clears the 5 x 5 square without its corners in a ripple and nudges the ring outside.
#pragma once

#include "board/boosters/BaseBooster.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class BombBooster : public BaseBooster {
public:
    void Running(LandingAction action) override;
    std::vector<BaseGrid*> GetGrids() override;
    std::vector<Point> GetDestoryWalls() override;
    std::vector<BaseGrid*> GetForceGrids() override;
    std::string AnimationName() const override { return "BombBooster"; }

protected:
    float IntervalyFactor() const override { return 0.1f; }
};

KESTOVA_DECLARE_COMPONENT(BombBooster);

}  // namespace kestova
