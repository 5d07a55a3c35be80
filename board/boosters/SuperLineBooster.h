// The effect of a line bomb swapped with a big bomb: rockets along three rows, then along three columns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/boosters/LineBombBooster.h"

namespace kestova {

class SuperLineBooster : public LineBombBooster {
public:
    void Running(LandingAction action) override;
    // The three rows and three columns through the effect's cell, each cell once.
    std::vector<BaseGrid*> GetGrids() override;
    using LineBombBooster::GetGrids;
    std::string AnimationName() const override { return "SuperLineBooster"; }

    // The rockets of `directions` from each point in turn, each start with its sound; `done` once the
    // rockets of every point have ended.
    void StartLine(const std::vector<Point>& points, const std::vector<Direction>& directions,
                   std::function<void()> done);
};

KESTOVA_DECLARE_COMPONENT(SuperLineBooster);

}  // namespace kestova
