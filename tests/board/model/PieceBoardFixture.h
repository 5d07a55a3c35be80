// A board stand-in that runs real pieces: cells by position, the window, booster clears and recorded calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "board/model/Grids.h"
#include "board/model/PieceBoard.h"
#include "engine/tween/TweenRunner.h"
#include "tests/board/model/FakeBoard.h"

namespace kestova::test {

class FakePieceBoard : public PieceBoard {
public:
    FakeGoals goals;
    int score = 0;
    std::map<std::pair<int, int>, engine::Handle<BaseGrid>> cells;
    std::vector<Point> matched, detected, cheeseUpdates;
    std::vector<std::string> sounds, effects, boosters, cleared;
    std::vector<std::tuple<Point, bool, bool>> grassBoxes;

    GoalLogic* OverLogic() override { return &goals; }
    // Every element on the board hears of the match, as the board controller does.
    void GridElementMatched(BaseGrid& cell) override;
    void AppendScore(int s) override { score += s; }
    std::vector<BaseGrid*> GetVisableGrids(const std::vector<Point>& points) override {
        return GetGrids(points);
    }
    std::vector<BaseGrid*> GetGrids(const std::vector<Point>& points) override;
    void UpdateDetection(BaseGrid& cell, bool) override { detected.push_back(cell.Point); }
    void UpdateGrasslands(Point) override {}
    void UpdateCheese(Point p) override { cheeseUpdates.push_back(p); }
    engine::GameObject* CreatePiece(std::string_view name, engine::Transform* parent,
                                    const std::string& tag) override;
    void PlaySound(std::string_view clip) override { sounds.emplace_back(clip); }
    void PlayEffect(std::string_view prefab, engine::Vec3, engine::Transform*, int, float) override {
        effects.emplace_back(prefab);
    }

    std::vector<BaseGrid*> GetVisableGrids2() override;
    BaseGrid* GetVisableGrid(int row, int col) override;
    bool ClearGrid2(const std::string& step_identifier, BaseGrid& cell) override;
    void CreateBooster(const std::string& step_identifier, BaseGrid& cell) override;
    void GrasslanBox(const std::string&, BaseGrid& cell, bool isHorizontal, bool isVertical) override {
        grassBoxes.emplace_back(cell.Point, isHorizontal, isVertical);
    }
};

// Code-built templates of every piece kind, the board and helpers to place cells and pieces.
class PieceFixture {
public:
    PieceFixture();
    ~PieceFixture();

    kestova::testing::HeadlessWorld headless{5};
    engine::World& world() { return headless.world(); }
    CodeTemplates templates;
    FakePieceBoard* board = nullptr;
    // Pieces animate through the world's tweens, as in the game.
    std::unique_ptr<engine::TweenRunner> tweens = std::make_unique<engine::TweenRunner>(world());

    // A plain cell at (row, col), optionally a spawn cell, holding the named piece ("" for none).
    BaseGrid& AddCell(int row, int col, const std::string& piece = "", bool creator = false,
                      std::vector<std::string> pieceExtras = {});
    BaseGrid* Cell(int row, int col);
    template <class T>
    T* ElementAt(int row, int col) {
        BaseGrid* cell = Cell(row, col);
        return cell ? dynamic_cast<T*>(cell->Element.get()) : nullptr;
    }
    // A machine element held by all the given cells (the board places machines this way).
    template <class T>
    T& AddMachine(const std::string& name, const std::vector<Point>& points) {
        for (const auto& p : points) {
            if (!Cell(p.row, p.col)) AddCell(p.row, p.col);
        }
        auto* machine = CandyHelper::Create<T>(name, &Cell(points[0].row, points[0].col)->transform());
        for (const auto& p : points) Cell(p.row, p.col)->UpdateElement(machine, false);
        return *machine;
    }
    void Run(double seconds) { headless.RunSeconds(seconds); }
};

}  // namespace kestova::test
