/*
 * Turns pointer events into swaps and taps on the board. A press marks a cell, a release selects
 * it, swaps it with the selected neighbour or fires a bomb tapped again, and a drag swaps as soon
 * as it enters another cell. `isMouseUp` ties the handlers together: once a drag has acted, the
 * rest of the gesture is ignored.
 */
#include <cstdlib>

#include "board/engine/BoardSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "framework/PrefabSource.h"

namespace kestova {

bool BoardSprite::InputAccepted() const {
    return !isVisableMoving && !isShuffling && Seams().IsStepable();
}

BaseGrid* BoardSprite::FindRayGrid(engine::Vec2 screenPosition) const {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) return nullptr;
    engine::RaycastHit2D hit = engine::Physics2D::RaycastFromCamera(*camera, screenPosition);
    if (!hit) return nullptr;
    return hit.collider->gameObject().GetComponent<BaseGrid>();
}

// True only one step along a row or column: (2,3) and (2,4) touch, (2,3) and (3,4) do not, nor
// does a cell with itself.
bool BoardSprite::IsEdge(const BaseGrid& a, const BaseGrid& b) {
    const int rows = std::abs(a.Point.row - b.Point.row), cols = std::abs(a.Point.col - b.Point.col);
    return (cols == 0 && rows == 1) || (rows == 0 && cols == 1);
}

void BoardSprite::PointerDown(const engine::PointerEventData& data) {
    isMouseUp = false;
    if (!InputAccepted()) return;
    BaseGrid* cell = FindRayGrid(data.position);
    if (!cell || cell->IsAnimation() || !IsDragable(*cell)) return;
    StopSubscriptionHint();
    // Beside a selected cell the marker stays where it is, since the release will swap the two.
    BaseGrid* selected = _lastSelectBaseGrid.get();
    if (!selected || !IsEdge(*selected, *cell)) UpdateLastGridSelect(cell);
}

void BoardSprite::PointerUp(const engine::PointerEventData& data) {
    if (isMouseUp) return;
    isMouseUp = true;
    if (!InputAccepted()) return;
    BaseGrid* cell = FindRayGrid(data.position);
    if (cell && cell->Element && !IsDragable(*cell)) {
        cell->Element->Error();
        ClearSelects();
        return;
    }
    if (!cell || cell->IsAnimation()) {
        ClearSelects();
        return;
    }
    BaseGrid* selected = _lastSelectBaseGrid.get();
    // A second tap on the selected cell fires a movable bomb; for other pieces the selection just
    // stays.
    if (selected == cell) {
        if (!DoubleClickBan && IsDragable(*cell) && cell->IsBomb() && !cell->IsColorBomb())
            DoubleClickGrid(*cell);
        return;
    }
    if (selected) {
        UpdateTwoGrids(selected, cell);
        return;
    }
    _lastSelectBaseGrid = cell;
    UpdateLastGridSelect(cell);
}

void BoardSprite::BeginDrag(const engine::PointerEventData& data) {
    // The press position is used because the pointer may have left the first cell by the time the
    // drag begins.
    _lastDragGrid = FindRayGrid(data.pressPosition);
}

void BoardSprite::Drag(const engine::PointerEventData& data) {
    if (isMouseUp || !InputAccepted()) return;
    BaseGrid* cell = FindRayGrid(data.position);
    BaseGrid* last = _lastDragGrid.get();
    if (!cell || cell->IsAnimation() || cell == last) return;
    if (!last) {
        _lastDragGrid = cell;
        return;
    }
    // Ends the gesture whether or not a swap follows, so neither further dragging nor the release
    // acts again.
    isMouseUp = true;
    // An empty cell counts as movable, so a piece can be dragged into it.
    const bool cellMoves = !cell->Element || IsDragable(*cell);
    const bool lastMoves = !last->Element || IsDragable(*last);
    if (cellMoves && lastMoves) {
        UpdateTwoGrids(last, cell);
        ClearSelects();
        return;
    }
    // When neither piece can move, the one dragged onto shows the error.
    BaseGrid* stuck = cellMoves ? last : cell;
    if (stuck->Element) stuck->Element->Error();
    ClearSelects();
}

void BoardSprite::UpdateTwoGrids(BaseGrid* a, BaseGrid* b) {
    if (a && b && IsEdge(*a, *b)) SwapMatched(a, b);
    ClearSelects();
}

void BoardSprite::UpdateLastGridSelect(BaseGrid* cell) {
    // A cell outside the visible window leaves the marker as it is; null goes on and hides it.
    if (cell &&
        std::find(visableGrids_List_.begin(), visableGrids_List_.end(), cell) == visableGrids_List_.end()) {
        return;
    }
    // The marker is made on first use and then reused.
    engine::GameObject* marker = _SelectLastGrid.get();
    if (!marker) {
        marker = PrefabSource::Create("SelectGrid.prefab", &transform());
        if (!marker) return;
        _SelectLastGrid = marker;
    }
    if (!cell || !IsDragable(*cell)) {
        marker->SetActive(false);
        return;
    }
    marker->SetActive(true);
    marker->transform().SetLocalPosition(cell->transform().localPosition());
}

void BoardSprite::ClearSelects() {
    UpdateLastGridSelect(nullptr);
    _lastSelectBaseGrid.Reset();
}

// Checks nothing itself: PointerUp has already made sure that double taps are allowed and that the
// cell holds a draggable bomb other than a colour bomb.
void BoardSprite::DoubleClickGrid(BaseGrid& cell) {
    StartPlay();
    Seams().UseStep();
    if (Cheesing) Seams().CreatorCheese(*this);
    Seams().StartCheese(*this);
    Seams().CreateBooster(*this, world().random().NewGuid(), cell);
    OnStartSwapChanged();
    ClearSelects();
}

}  // namespace kestova
