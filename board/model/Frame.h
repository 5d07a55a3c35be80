// A picture frame over a rectangle of cells, uncovered by breaking the glass on them.
#pragma once

#include <vector>
#include "engine/core/ComponentRegistry.h"

#include "board/model/SimpleExtras.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Point.h"
#include "framework/RectIntExtensions.h"

namespace engine {
class Transform;
}

namespace kestova {

class Frame : public OpenExtra {
public:
    bool isCollected = false;
    float collected_scale = 1.0f;
    // x = top row, y = left column, width = columns, height = rows.
    RectInt Rect;

    int OrderIndex() const override { return 0; }
    bool EatMatch() const override { return true; }

    void Initialized(int row, int col, int width, int height);
    void Matched() override;
    // The covered cells that still carry glass, while some of them are already clear.
    std::vector<BaseGrid*> GetGrids();
    // The covered points, column by column.
    std::vector<Point> GetPoints() const;

private:
    const std::vector<engine::Handle<BaseGrid>>& Cells();
    // Out to the world origin, then on a curve to the goal counter, shrinking and turning.
    void FlyToGoal(engine::Transform& picture, engine::Vec3 goal);

    std::vector<engine::Handle<BaseGrid>> Grids;
    bool gridsFilled_ = false;
};

KESTOVA_DECLARE_COMPONENT(Frame);

}  // namespace kestova
