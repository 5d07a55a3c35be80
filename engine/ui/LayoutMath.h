// The arithmetic of layout groups: child sizes and places from their min, preferred and flexible sizes.
#pragma once

#include <vector>

#include "engine/ui/RectGeometry.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// What a child asks for on both axes, and its size now (kept on an axis the group does not control).
struct LayoutChild {
    LayoutSizes width;
    LayoutSizes height;
    Vec2 current;
};

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// A child's place: inset from the container's left and top edges, and its size.
struct LayoutPlacement {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const LayoutPlacement&, const LayoutPlacement&) = default;
};

struct LinearLayoutSettings {
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool forceExpandWidth = true;
    bool forceExpandHeight = true;
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridLayoutSettings {
    Padding padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    GridCorner startCorner = GridCorner::UpperLeft;
    bool startAxisHorizontal = true;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
};

// horizontal = true lays children out left to right, else top to bottom.
std::vector<LayoutPlacement> LayoutLinear(Vec2 containerSize, const std::vector<LayoutChild>& children,
                                          const LinearLayoutSettings& settings, bool horizontal);
// The group's own min, preferred and flexible sizes along an axis.
LayoutSizes LinearGroupSizes(const std::vector<LayoutChild>& children, const LinearLayoutSettings& settings,
                             bool horizontal, Axis axis);

std::vector<LayoutPlacement> LayoutGrid(Vec2 containerSize, int childCount,
                                        const GridLayoutSettings& settings);
// Grid sizes; the height depends on how many columns fit the current width.
LayoutSizes GridGroupSizes(int childCount, const GridLayoutSettings& settings, Axis axis, float currentWidth);

}  // namespace engine::ui
