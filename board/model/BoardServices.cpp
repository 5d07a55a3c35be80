/*
 * Answers questions about one cell by putting them to its overlays, its element and the element's
 * overlays. Combined needs agreement from all of them, so one refusal decides; AnyOf needs a
 * single yes. BaseGrid's own shuffle, drag and drop tests lead here, and a board can refuse all
 * three at once through IsUnderVine.
 */
#include "board/model/BoardServices.h"

#include "board/model/BaseGrid.h"
#include "engine/core/Transform.h"

namespace kestova {
namespace {

// The cell's overlays must all agree; then the element and its overlays decide, or `empty` without one.
template <typename Ask, typename AskElement>
bool Combined(const BaseGrid& cell, bool empty, Ask ask, AskElement askElement) {
    for (BaseExtra* extra : cell.LiveExtras()) {
        if (!ask(*extra)) return false;
    }
    if (!cell.Element) return empty;
    for (BaseExtra* extra : cell.Element->LiveExtras()) {
        if (!ask(*extra)) return false;
    }
    return askElement(*cell.Element);
}

// True when any cell overlay, the element or any element overlay answers true.
template <typename Ask, typename AskElement>
bool AnyOf(const BaseGrid& cell, Ask ask, AskElement askElement) {
    for (BaseExtra* extra : cell.LiveExtras()) {
        if (ask(*extra)) return true;
    }
    if (!cell.Element) return false;
    if (askElement(*cell.Element)) return true;
    for (BaseExtra* extra : cell.Element->LiveExtras()) {
        if (ask(*extra)) return true;
    }
    return false;
}

}  // namespace

// The default knows no vines. An override that returns true blocks shuffling, dragging and
// dropping before any overlay is asked; the other tests do not consult it.
bool BoardServices::IsUnderVine(const BaseGrid& cell) const {
    (void)cell;
    return false;
}

// An empty cell answers false, because there is no piece to shuffle. Dragging and dropping treat
// an empty cell as true when its overlays allow it.
bool BoardServices::IsShuffleable(const BaseGrid& cell) const {
    if (IsUnderVine(cell)) return false;
    return Combined(
        cell, false, [](const BaseExtra& e) { return e.IsShuffleable(); },
        [](const BaseElement& e) { return e.IsShuffleable(); });
}

// Asks IsMoveable where IsDropable below asks its namesake, so an overlay can let a piece fall and
// still keep it from being dragged.
bool BoardServices::IsDragable(const BaseGrid& cell) const {
    if (IsUnderVine(cell)) return false;
    return Combined(
        cell, true, [](const BaseExtra& e) { return e.IsMoveable(); },
        [](const BaseElement& e) { return e.IsMoveable(); });
}

bool BoardServices::IsDropable(const BaseGrid& cell) const {
    if (IsUnderVine(cell)) return false;
    return Combined(
        cell, true, [](const BaseExtra& e) { return e.IsDropable(); },
        [](const BaseElement& e) { return e.IsDropable(); });
}

bool BoardServices::IsCoverAvailable(const BaseGrid& cell) const {
    // The kind of cell has the first say; with no overlays and no element, its answer is the
    // result.
    if (!cell.IsCoverAvailable()) return false;
    return Combined(
        cell, true, [](const BaseExtra& e) { return e.IsCoverAvailable(); },
        [](const BaseElement& e) { return e.IsCoverAvailable(); });
}

bool BoardServices::IsMultilayer(const BaseGrid& cell) const {
    return AnyOf(
        cell, [](const BaseExtra& e) { return e.IsMultilayer(); },
        [](const BaseElement& e) { return e.IsMultilayer(); });
}

bool BoardServices::IsObstacle(const BaseGrid& cell) const {
    return AnyOf(
        cell, [](const BaseExtra& e) { return e.IsObstacle(); },
        [](const BaseElement& e) { return e.IsObstacle(); });
}

}  // namespace kestova
