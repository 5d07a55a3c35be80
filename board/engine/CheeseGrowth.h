// Cheese growth: after a move in which no cheese was hit, the cheese takes over one neighbouring cell.
#pragma once

namespace kestova {

class BoardSprite;

class CheeseGrowth {
public:
    explicit CheeseGrowth(BoardSprite& board) : board_(board) {}

    // At the start of a move: cheese on the window may grow at its end.
    void StartCheese();
    // The growth step of a settled pass.
    void UpdateCheese();
    // Grows the cheese by one cell, chosen at random among the open neighbours of the cheese.
    void CreatorCheese();

private:
    BoardSprite& board_;
};

}  // namespace kestova
