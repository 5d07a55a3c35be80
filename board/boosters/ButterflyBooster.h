// The fly bomb's butterfly: waits on its cell, flies on a curve to a cell the targeting picks and hits it.
#pragma once

#include "board/boosters/BaseBooster.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class ButterflyBooster : public BaseBooster {
public:
    // Keeps the action; it gets the landing cell after the butterfly's own hit there.
    void Running(LandingAction action) override;
    // The base hit without the flash (the target was lit at launch); a piece left in place pops where it is.
    bool DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) override;
    std::string AnimationName() const override { return "ButterflyBooster"; }

protected:
    void PopRemoved(BaseElement& piece, BaseGrid& cell, bool towards) override;

private:
    void Launch();
    void Land(engine::Handle<BaseGrid> target);

    LandingAction landing_;
};

KESTOVA_DECLARE_COMPONENT(ButterflyBooster);

}  // namespace kestova
