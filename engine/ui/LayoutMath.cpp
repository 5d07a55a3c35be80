/*
 * Works out where a group's children go and how much room the group asks for, purely from the
 * values passed in, with no state kept between calls. Rows and columns share one path: ChildSizes
 * turns a child's wishes into effective sizes under the group's rules, LinearGroupSizes adds them
 * up, and LayoutLinear uses that sum to divide the container. Grids have a fixed cell size, so
 * their work is to count columns and rows. Resulting positions are insets from the container's
 * left and top edges.
 */
#include "engine/ui/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

float Along(Vec2 v, Axis a) {
    return a == Axis::Horizontal ? v.x : v.y;
}
const LayoutSizes& Sizes(const LayoutChild& c, Axis a) {
    return a == Axis::Horizontal ? c.width : c.height;
}
float PaddingOn(const Padding& p, Axis a) {
    return a == Axis::Horizontal ? p.left + p.right : p.top + p.bottom;
}
float PaddingStart(const Padding& p, Axis a) {
    return a == Axis::Horizontal ? p.left : p.top;
}

// 0 = start (left or top), 0.5 = middle, 1 = end (right or bottom).
float AlignmentOn(TextAnchor anchor, Axis a) {
    // Relies on the anchors being numbered row by row, three to a row from the upper left: value 5
    // is column 2 of row 1, giving 1 horizontally and 0.5 vertically.
    int v = static_cast<int>(anchor);
    return (a == Axis::Horizontal ? v % 3 : v / 3) * 0.5f;
}

float StartOffset(Vec2 container, const Padding& p, TextAnchor anchor, Axis a, float required) {
    // The room left after content and padding is split by the alignment. A container of 200 with
    // padding 10 on both sides and content of 100 leaves 80, so centred content starts at 10 + 40
    // = 50. Content that is too large makes the surplus negative and a centred block overhangs
    // both sides.
    float surplus = Along(container, a) - required - PaddingOn(p, a);
    return PaddingStart(p, a) + surplus * AlignmentOn(anchor, a);
}

struct AxisRules {
    bool control;
    bool expand;
};

AxisRules RulesOn(const LinearLayoutSettings& s, Axis a) {
    return a == Axis::Horizontal ? AxisRules{s.controlChildWidth, s.forceExpandWidth}
                                 : AxisRules{s.controlChildHeight, s.forceExpandHeight};
}

// Sizes a child contributes; without control the child counts with its current size.
LayoutSizes ChildSizes(const LayoutChild& c, Axis a, AxisRules rules) {
    LayoutSizes s = Sizes(c, a);
    // Min and preferred become equal, so the slot cannot shrink below the current size; the
    // flexible share is kept, so the slot may still grow around the child.
    if (!rules.control) s = {Along(c.current, a), Along(c.current, a), s.flexible};
    // LayoutLinear passes min and preferred to std::clamp as its bounds, which is undefined when
    // the lower exceeds the upper.
    s.preferred = std::max(s.min, s.preferred);
    // Expanding guarantees a share of at least 1; a child that asks for 3 keeps its 3.
    if (rules.expand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

void Set(LayoutPlacement& p, Axis a, float pos, float size) {
    if (a == Axis::Horizontal) {
        p.x = pos;
        p.width = size;
    } else {
        p.y = pos;
        p.height = size;
    }
}

}  // namespace

LayoutSizes LinearGroupSizes(const std::vector<LayoutChild>& children, const LinearLayoutSettings& settings,
                             bool horizontal, Axis axis) {
    Axis main = horizontal ? Axis::Horizontal : Axis::Vertical;
    AxisRules rules = RulesOn(settings, axis);
    float pad = PaddingOn(settings.padding, axis);
    LayoutSizes total{pad, pad, 0};
    for (size_t i = 0; i < children.size(); ++i) {
        LayoutSizes s = ChildSizes(children[i], axis, rules);
        if (axis == main) {
            // Spacing lies only between children, so the first adds none: three children of 50
            // with spacing 10 and padding of 20 in total need 190.
            float gap = i > 0 ? settings.spacing : 0;
            total.min += s.min + gap;
            total.preferred += s.preferred + gap;
            total.flexible += s.flexible;
        } else {
            // Across the main axis the children do not add up; the largest one plus the padding
            // decides.
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

std::vector<LayoutPlacement> LayoutLinear(Vec2 container, const std::vector<LayoutChild>& children,
                                          const LinearLayoutSettings& s, bool horizontal) {
    std::vector<LayoutPlacement> out(children.size());
    Axis main = horizontal ? Axis::Horizontal : Axis::Vertical;
    Axis cross = horizontal ? Axis::Vertical : Axis::Horizontal;

    // Cross axis: each child on its own, inside the padding.
    AxisRules crossRules = RulesOn(s, cross);
    float inner = Along(container, cross) - PaddingOn(s.padding, cross);
    for (size_t i = 0; i < children.size(); ++i) {
        LayoutSizes c = ChildSizes(children[i], cross, crossRules);
        // A controlled child fills the inner space if it has a flexible share, otherwise it stops
        // at its preferred size. With inner 80, min 20 and preferred 50 that is 80 or 50. The
        // upper bound is raised to min because inner may be smaller than min.
        float size = crossRules.control
                         ? std::clamp(inner, c.min, c.flexible > 0 ? std::max(inner, c.min) : c.preferred)
                         : Along(children[i].current, cross);
        Set(out[i], cross, StartOffset(container, s.padding, s.childAlignment, cross, size), size);
    }

    // Main axis: share the space between min, preferred and flexible sizes.
    AxisRules rules = RulesOn(s, main);
    LayoutSizes total = LinearGroupSizes(children, s, horizontal, main);
    float size = Along(container, main);
    float pos = PaddingStart(s.padding, main);
    // Any flexible share takes up the surplus, so the children start right at the padding;
    // alignment can shift them as a block only when none of them grows.
    if (total.flexible == 0) {
        // The total already contains the padding and StartOffset subtracts it again, so it is
        // taken out here.
        pos = StartOffset(container, s.padding, s.childAlignment, main,
                          total.preferred - PaddingOn(s.padding, main));
    }
    // How far the slots grow from min to preferred: totals of 100 and 200 in a container of 150
    // give 0.5. Equal totals would divide by zero and give 0 instead.
    float minMaxLerp = total.min != total.preferred
                           ? std::clamp((size - total.min) / (total.preferred - total.min), 0.f, 1.f)
                           : 0.f;
    // Room beyond the preferred total, per unit of flexible size: 260 against 200 with shares 1
    // and 2 gives 20 a unit, so the slots grow by 20 and 40.
    float flexMultiplier =
        size > total.preferred && total.flexible > 0 ? (size - total.preferred) / total.flexible : 0.f;
    for (size_t i = 0; i < children.size(); ++i) {
        LayoutSizes c = ChildSizes(children[i], main, rules);
        float slot = c.min + (c.preferred - c.min) * minMaxLerp + c.flexible * flexMultiplier;
        float placed = rules.control ? slot : Along(children[i].current, main);
        // A child that keeps its own size is aligned inside its slot: 60 centred in 100 is moved
        // by 20.
        float offset = (slot - placed) * AlignmentOn(s.childAlignment, main);
        Set(out[i], main, pos + offset, placed);
        // Advances by the slot, not the placed size, so the next child does not move into room
        // reserved for this one.
        pos += slot + s.spacing;
    }
    return out;
}

LayoutSizes GridGroupSizes(int n, const GridLayoutSettings& s, Axis axis, float currentWidth) {
    if (axis == Axis::Horizontal) {
        int minColumns = 1, preferredColumns = 1;
        if (s.constraint == GridConstraint::FixedColumnCount) {
            minColumns = preferredColumns = std::max(1, s.constraintCount);
        } else if (s.constraint == GridConstraint::FixedRowCount) {
            minColumns = preferredColumns =
                static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, s.constraintCount))));
        } else {
            // Aims at a roughly square grid: ten children prefer 4 columns, while the minimum
            // stays at one.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        auto width = [&](int cols) {
            // No children can mean zero columns, which would count a negative gap; the width is
            // that of one cell instead.
            cols = std::max(cols, 1);
            return PaddingOn(s.padding, axis) + s.cellSize.x * cols + s.spacing.x * (cols - 1);
        };
        return {width(minColumns), width(preferredColumns), 0};
    }
    int rows = 1;
    if (s.constraint == GridConstraint::FixedColumnCount) {
        rows = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, s.constraintCount))));
    } else if (s.constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, s.constraintCount);
    } else {
        float inner = currentWidth - PaddingOn(s.padding, Axis::Horizontal);
        // A row has one gap fewer than it has cells, so one gap is added before dividing: inner
        // 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns. The small addend keeps
        // rounding error from losing a column on an exact fit.
        int columns = std::max(
            1, static_cast<int>(std::floor((inner + s.spacing.x + 0.001f) / (s.cellSize.x + s.spacing.x))));
        rows = static_cast<int>(std::ceil(n / static_cast<float>(columns)));
    }
    rows = std::max(rows, 1);
    float h = PaddingOn(s.padding, axis) + s.cellSize.y * rows + s.spacing.y * (rows - 1);
    return {h, h, 0};
}

std::vector<LayoutPlacement> LayoutGrid(Vec2 container, int n, const GridLayoutSettings& s) {
    std::vector<LayoutPlacement> out;
    // The clamps below use n as an upper bound with 1 as the lower, so n must be at least 1 from
    // here on.
    if (n <= 0) return out;
    float innerW = container.x - PaddingOn(s.padding, Axis::Horizontal);
    float innerH = container.y - PaddingOn(s.padding, Axis::Vertical);
    auto fit = [](float inner, float cell, float gap) {
        return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / (cell + gap))));
    };
    int cellsX = 1, cellsY = 1;
    if (s.constraint == GridConstraint::FixedColumnCount) {
        cellsX = std::max(1, s.constraintCount);
        cellsY = static_cast<int>(std::ceil(n / static_cast<float>(cellsX)));
    } else if (s.constraint == GridConstraint::FixedRowCount) {
        cellsY = std::max(1, s.constraintCount);
        cellsX = static_cast<int>(std::ceil(n / static_cast<float>(cellsY)));
    } else {
        // Has to count columns as GridGroupSizes does, or the height reported for a width would
        // not match the rows placed in it.
        cellsX = fit(innerW, s.cellSize.x, s.spacing.x);
        cellsY = fit(innerH, s.cellSize.y, s.spacing.y);
    }
    int perMain = s.startAxisHorizontal ? cellsX : cellsY;
    int actualX, actualY;
    if (s.startAxisHorizontal) {
        // Only cells in use form the block that is aligned: two children in a row with room for
        // five are centred as a pair.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMain))));
    } else {
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMain))));
    }
    Vec2 required{actualX * s.cellSize.x + (actualX - 1) * s.spacing.x,
                  actualY * s.cellSize.y + (actualY - 1) * s.spacing.y};
    float startX = StartOffset(container, s.padding, s.childAlignment, Axis::Horizontal, required.x);
    float startY = StartOffset(container, s.padding, s.childAlignment, Axis::Vertical, required.y);
    bool fromRight = s.startCorner == GridCorner::UpperRight || s.startCorner == GridCorner::LowerRight;
    bool fromBottom = s.startCorner == GridCorner::LowerLeft || s.startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // The start axis fills first: with three to a line, child 5 lands in column 2 of row 1, or
        // in column 1 of row 2 when filling downward.
        int px = s.startAxisHorizontal ? i % perMain : i / perMain;
        int py = s.startAxisHorizontal ? i / perMain : i % perMain;
        // Mirrors within the used columns, so 0, 1, 2 become 2, 1, 0 and a partly filled last row
        // sits at the right of the block.
        if (fromRight) px = actualX - 1 - px;
        if (fromBottom) py = actualY - 1 - py;
        out.push_back({startX + (s.cellSize.x + s.spacing.x) * px, startY + (s.cellSize.y + s.spacing.y) * py,
                       s.cellSize.x, s.cellSize.y});
    }
    return out;
}

}  // namespace engine::ui
