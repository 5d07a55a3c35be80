/*
 * Fires rockets both ways along three neighbouring rows and, when those have ended, along three
 * neighbouring columns. Running chains the two passes through StartLine's callback, and GetGrids
 * lists the whole cross for callers that need the cells.
 */
#include "board/boosters/SuperLineBooster.h"

#include <algorithm>
#include <utility>

#include "board/boosters/LineSweep.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"

namespace kestova {

void SuperLineBooster::Running(LandingAction) {
    // Its rockets keep the default push and play their sound per start.
    const Point at = MainGrid ? MainGrid->Point : Point();
    const std::vector<Point> rows = {at.AddRow(-1), at, at.AddRow(1)};
    const std::vector<Point> columns = {at.AddCol(-1), at, at.AddCol(1)};
    // The column pass starts from the end of the row pass, and the effect removes itself after the
    // second. It must stay alive until then, because both callbacks use it.
    StartLine(rows, {Direction::Left, Direction::Right}, [this, columns] {
        StartLine(columns, {Direction::Up, Direction::Down}, [this] { DestroySelf(kEndSeconds); });
    });
}

std::vector<BaseGrid*> SuperLineBooster::GetGrids() {
    BoardSprite* board = Board();
    if (!board || !MainGrid) return {};
    const Point at = MainGrid->Point;
    const auto table = board->GetVisableGrids();
    std::vector<Point> points;
    // Rows and columns overlap in a 3 by 3 block, which must be listed once. On a 9 by 9 table a
    // centre cell gives 27 + 27 - 9 = 45 points.
    auto add = [&points](Point p) {
        if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
    };
    for (int row = 0; row < table->rows(); ++row) {
        for (int d = -1; d <= 1; ++d) add({row, at.col + d});
    }
    for (int col = 0; col < table->cols(); ++col) {
        for (int d = -1; d <= 1; ++d) add({at.row + d, col});
    }
    return board->GetVisableGrids(points);
}

void SuperLineBooster::StartLine(const std::vector<Point>& points, const std::vector<Direction>& directions,
                                 std::function<void()> done) {
    line_sweep::StartEach<Point>(points, std::move(done),
                                 [this, directions](const Point& point, std::function<void()> end) {
                                     // Played inside the callback, so each of the three starts is
                                     // heard.
                                     if (BoardSprite* board = Board()) board->PlaySound("rocket_bomb.wav");
                                     StartDirections(point, directions, std::move(end));
                                 });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SuperLineBooster, Field("isVertical", &LineBombBooster::isVertical),
                         Field("isHorizontal", &LineBombBooster::isHorizontal),
                         Field("fx_skill_h_fileName", &LineBombBooster::fx_skill_h_fileName));

}  // namespace kestova
