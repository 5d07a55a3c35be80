// The effect of a line bomb: rockets leave the fired piece's cell along its column and/or row and hit the
// cells they pass, one after the other, until the window's edge or a piece that blocks them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/boosters/BaseBooster.h"
#include "board/engine/WallBreaker.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Routine.h"

namespace kestova {

class LineBombBooster : public BaseBooster {
public:
    // Template values: rockets up and down the column, left and right along the row.
    bool isVertical = false;
    bool isHorizontal = false;
    // The rocket's look. Each rocket reads it only after its first frame, so a creator may set it right
    // after creation.
    std::string fx_skill_h_fileName = "fx_skill_h.prefab";

    void Running(LandingAction action) override;
    // The base's hit, except that a popped piece recoils towards the effect's cell.
    bool DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) override;
    // The column and/or the row through the effect's cell.
    std::vector<BaseGrid*> GetGrids() override;
    std::string AnimationName() const override { return "LineBombBooster"; }

    // One rocket per direction from `point`; `done` once all of them have ended (at once for none).
    void StartDirections(Point point, const std::vector<Direction>& directions, std::function<void()> done);
    // One rocket; `end` runs when it has ended.
    void StartDirection(Point point, Direction direction, std::function<void()> end);
    // The cells one rocket passes, in order.
    std::vector<BaseGrid*> GetGrids(Point point, Direction direction);
    // The two cells beside `grid` across the rocket's path.
    std::vector<BaseGrid*> GetForceGrids(BaseGrid& grid, Direction direction);
    using BaseBooster::GetForceGrids;

    // Rocket pace: the wait before the first cell, and per cell of distance after it.
    static constexpr float kLaunchSeconds = 0.2f;
    static constexpr float kCellSeconds = 0.055f;
    // The wait between the last rocket's end and the object's end.
    static constexpr float kEndSeconds = 0.2f;

private:
    engine::Routine Rocket(Point point, Direction direction, std::function<void()> end);
};

KESTOVA_REGISTER_COMPONENT(LineBombBooster, Field("isVertical", &LineBombBooster::isVertical),
                           Field("isHorizontal", &LineBombBooster::isHorizontal),
                           Field("fx_skill_h_fileName", &LineBombBooster::fx_skill_h_fileName));

}  // namespace kestova
