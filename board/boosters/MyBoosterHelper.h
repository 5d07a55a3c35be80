// Fires special pieces and swapped pairs of them: works out the cells each effect clears and hits them.
#pragma once

#include <string>
#include <vector>

#include "framework/Point.h"

namespace kestova {

class BaseElement;
class BaseGrid;
class BoardSprite;

class MyBoosterHelper {
public:
    // Fires the special piece of the cell, then empties the cell and scores 1.
    static void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid);
    // The effect of `element` at `grid`; neither empties the cell nor scores.
    static void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid,
                              BaseElement* element, bool isGrasslandGrid);
    // The outcome of two swapped cells, at least one holding a special piece.
    static void CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2);

private:
    static void HitPoints(BoardSprite& board, const std::string& step_identifier,
                          const std::vector<Point>& points);
    // Hits the cells from `from` on in one direction until the window ends or a blocking piece is hit.
    static void Rocket(BoardSprite& board, const std::string& step_identifier, Point from, int dRow,
                       int dCol);
    static void HitCell(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell);
    static void ColorBomb(BoardSprite& board, const std::string& step_identifier, BaseElement* partner);
    static void Butterfly(BoardSprite& board, const std::string& step_identifier, BaseGrid& from,
                          BaseElement* carried, bool isGrasslandGrid);
    static void Empty(BoardSprite& board, BaseGrid& grid);
};

}  // namespace kestova
