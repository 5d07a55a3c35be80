// The blast of two big bombs swapped together: a wider rounded area than the bomb's, in the same ripple.
#pragma once

#include "board/boosters/BaseBooster.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class SuperBombBooster : public BaseBooster {
public:
    // The pair's sound and effect were played before this started.
    void Running(LandingAction action) override;
    std::vector<BaseGrid*> GetGrids() override;
    std::vector<Point> GetDestoryWalls() override;
    std::vector<BaseGrid*> GetForceGrids() override;
    std::string AnimationName() const override { return "SuperBombBooster"; }

protected:
    float IntervalyFactor() const override { return 0.1f; }
};

KESTOVA_DECLARE_COMPONENT(SuperBombBooster);

}  // namespace kestova
