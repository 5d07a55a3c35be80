// What lines up with one cell: the same-kind runs in four directions and the 2 x 2 squares around it.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

#include "board/model/InlineList.h"
#include "engine/core/Object.h"

namespace kestova {

class BaseGrid;

class MatchPoint {
public:
    using Cells = InlineList<engine::Handle<BaseGrid>, 3>;

    explicit MatchPoint(BaseGrid* grid) : MainGrid(grid) {}

    engine::Handle<BaseGrid> MainGrid;
    // Runs nearest first.
    Cells Tops, Downs, Lefts, Rights;
    // The other three cells of each 2 x 2 square that hold a same-kind piece.
    Cells TopLefts, TopRights, DownLefts, DownRights;

    bool IsMatch() const;
    // The cells to clear besides the main cell.
    std::vector<BaseGrid*> GetGrids() const;
    // The main cell followed by GetGrids.
    std::vector<BaseGrid*> GetAllGrids() const;
    // Each cell GetGrids lists, in its order, without making the list.
    template <class Fn>
    void VisitGrids(Fn&& visit) const;
    bool IsColorBomb() const;
    bool IsBigBomb() const;
    bool IsHorizontalBomb() const;
    bool IsVerticalBomb() const;
    bool IsFlyBomb() const;
    int OrderIndex() const;
    // Some cell of the shape is busy in a way that keeps it out of matches.
    bool IsAnimation() const;
    void RemoveAnimation();

private:
    int Vertical() const { return int(Tops.size() + Downs.size()) + 1; }
    int Horizontal() const { return int(Lefts.size() + Rights.size()) + 1; }
    bool HostAmong(std::initializer_list<const Cells*> lists) const;
    bool IsRunBomb() const;
    // The lists GetGrids takes its cells from, in order; `count` of them are used.
    struct Parts {
        std::array<const Cells*, 8> lists{};
        std::size_t count = 0;
    };
    Parts ClearedParts() const;
    // Whether `cell`, at `lists[list][index]`, came earlier in the parts.
    static bool SeenBefore(const Parts& parts, std::size_t list, std::size_t index, const BaseGrid* cell);
};

template <class Fn>
void MatchPoint::VisitGrids(Fn&& visit) const {
    const Parts parts = ClearedParts();
    for (std::size_t list = 0; list < parts.count; ++list) {
        const Cells& cells = *parts.lists[list];
        for (std::size_t index = 0; index < cells.size(); ++index) {
            BaseGrid* cell = cells[index].get();
            if (cell && !SeenBefore(parts, list, index, cell)) visit(cell);
        }
    }
}

// One possible move found by the hint search.
class HintResult {
public:
    engine::Handle<BaseGrid> MainGrid;
    // None for a special piece fired by tapping it.
    engine::Handle<BaseGrid> ToGrid;
    std::optional<std::vector<engine::Handle<BaseGrid>>> otherGrids;
    // The shape the move makes, when it makes one.
    std::optional<kestova::MatchPoint> MatchPoint;
};

}  // namespace kestova
