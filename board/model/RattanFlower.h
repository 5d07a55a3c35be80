// A vine in one cell whose leaves cover up to eight neighbours; a leaf falls when the candy under it is
// matched.
#pragma once

#include <map>
#include <vector>
#include "engine/core/ComponentRegistry.h"

#include "board/model/BaseElement.h"
#include "engine/core/GameObject.h"
#include "framework/Point.h"

namespace kestova {

// Offsets in the order the leaves are recorded: rows, then columns.
struct OffsetOrder {
    bool operator()(const Point& a, const Point& b) const {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    }
};

class RattanFlower final : public BaseElement {
public:
    // Leaf objects by their offset from the flower's cell.
    std::map<Point, engine::Handle<engine::GameObject>, OffsetOrder> childs;

    bool IsShuffleable() const override { return false; }
    bool IsDropable() const override { return false; }
    bool IsMoveable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    bool IsMultilayer() const override { return true; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    bool EatMatch() const override { return true; }

    bool Matched(const std::string& step_identifier, const std::string& style) override;
    void OtherMatched(BaseGrid& baseGrid) override;
    // The window cells its leaves cover; the board keeps their pieces from moving.
    std::vector<BaseGrid*> GetBaseGrids() const;
    // Whether a leaf lies over `target`; asked for every cell the gravity looks at, so it makes no list.
    bool Covers(const BaseGrid& target) const;

    // Records the leaves once the board has put the flower into its cell.
    void Start() override;
};

KESTOVA_DECLARE_COMPONENT(RattanFlower);

}  // namespace kestova
