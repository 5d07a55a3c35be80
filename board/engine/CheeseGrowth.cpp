/*
 * Spreads cheese in two phases joined by the board's Cheesing flag. StartCheese raises the flag if
 * the window holds cheese, and UpdateCheese later consumes it, calling CreatorCheese if it is
 * still set.
 */
#include "board/engine/CheeseGrowth.h"

#include "board/engine/BoardSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/ConstHelper.h"
#include "framework/NormalExtensions.h"

namespace kestova {
namespace {

bool HoldsCheese(const BaseGrid* cell) {
    return cell && cell->Element && cell->Element->Family() == ElementFamily::Cheese;
}

}  // namespace

void CheeseGrowth::StartCheese() {
    for (BaseGrid* cell : board_.GetVisableGrids2()) {
        if (cell->IsAlive() && HoldsCheese(cell)) {
            board_.Cheesing = true;
            return;
        }
    }
}

void CheeseGrowth::UpdateCheese() {
    // Returns before the flag is cleared, so growth due during a shuffle waits for a later call.
    if (board_.isShuffling) return;
    if (board_.Cheesing) CreatorCheese();
    board_.Cheesing = false;
}

void CheeseGrowth::CreatorCheese() {
    std::vector<BaseGrid*> candidates;
    for (BaseGrid* cheese : board_.GetVisableGrids2()) {
        if (!cheese->IsAlive() || !HoldsCheese(cheese)) continue;
        const Point p = cheese->Point;
        for (Point next : {p.AddRow(1), p.AddRow(-1), p.AddCol(1), p.AddCol(-1)}) {
            BaseGrid* cell = board_.GetVisableGrid(next);
            if (!cell || !board_.IsCoverAvailable(*cell)) continue;
            if (!board_.ElementSwapEnable(p, cheese, next, cell)) continue;
            // A cell touching two cheeses is listed twice and so is likelier to be drawn.
            candidates.push_back(cell);
        }
    }
    BaseGrid* cell = NormalExtensions::RandomOne(candidates, board_.world().random()).value_or(nullptr);
    if (!cell) return;
    // The selection is dropped before the selected cell's piece is replaced.
    if (board_.IsSelectGrid(*cell)) board_.ClearSelects();
    engine::GameObject* made = board_.CreatePiece("Cheese", &cell->transform(), "");
    BaseElement* grown = made ? made->GetComponent<BaseElement>() : nullptr;
    if (!grown) {
        engine::LogError("No cheese could be made; the cheese does not grow");
        // An object without a BaseElement is destroyed so that it does not linger; the cell keeps
        // its old piece.
        if (made) board_.world().Destroy(*made);
        return;
    }
    cell->UpdateElement(grown, true);
    cell->UpdateLayer(ConstHelper::NormalOrderLayer);
    board_.UpdateCheese(cell->Point);
    board_.Seams().UpdateUI();
}

}  // namespace kestova
