// Hooks match detection, clearing, gravity and cheese into a level screen's board seams.
#pragma once

#include <string>

#include "board/engine/BoardClearer.h"
#include "board/engine/BoardGravity.h"
#include "board/engine/BoardSeams.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/CheeseGrowth.h"
#include "board/engine/MatchFinder.h"
#include "engine/core/Math.h"

namespace kestova {

// What gravity and clearing ask of the level screen beyond the board seams; found by a cast.
class BoardLevelSeams {
public:
    virtual ~BoardLevelSeams() = default;
    // The running collect event counts pieces removed by one pass.
    virtual void CollectNumber(const std::string& name, int number, engine::Vec3 position) {
        (void)name, (void)number, (void)position;
    }
    // The level is won; removed pieces are no longer counted by the collect event.
    virtual bool IsGameCompleted() { return false; }
};

// A level screen whose board runs the matching, clearing, gravity and cheese of this folder.
template <class Scene>
class WithBoardParts : public Scene, public BoardLevelSeams {
public:
    using Scene::Scene;

    MatchPoint CheckDetection(BoardSprite& board, BaseGrid& cell, const GridTable& grids,
                              bool isStay) override {
        return MatchFinder(board).CheckDetection(cell.Point.row, cell.Point.col, grids, isStay);
    }
    void UpdateDetection(BoardSprite& board, BaseGrid& cell, bool isStay) override {
        MatchFinder(board).UpdateDetection(&cell, isStay);
    }
    void UpdateDetection(BoardSprite& board, const MatchPoint& match) override {
        MatchFinder(board).UpdateDetection(&match);
    }
    bool ClearGrid2(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) override {
        return BoardClearer(board).ClearGrid2(step_identifier, cell);
    }
    void UpdateDrop(BoardSprite& board) override { BoardGravity(board).UpdateDrop(); }
    bool IsStepCompleted(BoardSprite& board, bool withMatches) override {
        return BoardGravity(board).IsStepCompleted(withMatches);
    }
    void CollectGrid(BoardSprite& board, BaseGrid& cell) override { BoardGravity(board).CollectGrid(&cell); }
    void UpdateCheese(BoardSprite& board) override { CheeseGrowth(board).UpdateCheese(); }
    void StartCheese(BoardSprite& board) override { CheeseGrowth(board).StartCheese(); }
    void CreatorCheese(BoardSprite& board) override { CheeseGrowth(board).CreatorCheese(); }
};

// The level screen's extra seams of a board, or none.
inline BoardLevelSeams* LevelSeamsOf(const BoardSprite& board) {
    return dynamic_cast<BoardLevelSeams*>(board.PlayScene());
}

}  // namespace kestova
