// The blast of two colour bombs swapped together: every visible cell, nearest first, pushing nothing.
#pragma once

#include "board/boosters/BaseBooster.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class MergaBombBooster : public BaseBooster {
public:
    // The pair's sound, effects and shock wave were played before this started.
    void Running(LandingAction action) override;
    std::vector<BaseGrid*> GetGrids() override;
    std::vector<Point> GetDestoryWalls() override;
    std::string AnimationName() const override { return "MergaBombBooster"; }

protected:
    float IntervalyFactor() const override { return 0.05f; }
};

KESTOVA_DECLARE_COMPONENT(MergaBombBooster);

}  // namespace kestova
