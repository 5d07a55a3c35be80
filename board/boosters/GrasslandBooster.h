// The sweep a broken grass box releases: along the box's column and/or row it hits every cell it passes
// and lays grass on them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/boosters/BaseBooster.h"
#include "board/engine/WallBreaker.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace kestova {

class GrasslandBooster : public BaseBooster {
public:
    // Set by the creator: sweep up and down the column, left and right along the row.
    bool isVertical = false;
    bool isHorizontal = false;

    void Running(LandingAction action) override;
    // The line bomb's hit: a popped piece recoils towards the box's cell.
    bool DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) override;
    // The column and/or the row through the box's cell.
    std::vector<BaseGrid*> GetGrids() override;
    // Its marks and its hits are the line bomb's.
    std::string AnimationName() const override { return "LineBombBooster"; }

    // One sweep per direction from `point`; `done` once all of them have ended (at once for none).
    void StartDirections(Point point, const std::vector<Direction>& directions, std::function<void()> done);
    void StartDirection(Point point, Direction direction, std::function<void()> end);
    // The cells of one direction, starting with `point`'s own cell.
    std::vector<BaseGrid*> GetGrids(Point point, Direction direction);
    std::vector<BaseGrid*> GetForceGrids(BaseGrid& grid, Direction direction);
    using BaseBooster::GetForceGrids;

    static constexpr float kLaunchSeconds = 0.2f;
    static constexpr float kCellSeconds = 0.08f;
    static constexpr float kEndSeconds = 0.2f;

protected:
    // Heads still gliding go with the sweep, so none is left wobbling for ever.
    void OnDestroy() override;

private:
    engine::Routine Sweep(Point point, Direction direction, std::function<void()> end);

    std::vector<engine::Handle<engine::GameObject>> heads_;
};

KESTOVA_REGISTER_COMPONENT(GrasslandBooster, Field("isVertical", &GrasslandBooster::isVertical),
                           Field("isHorizontal", &GrasslandBooster::isHorizontal));

}  // namespace kestova
