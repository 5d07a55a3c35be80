// The no-move shuffle: when the window has no move, builds one sure move and deals the other pieces anew.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "board/engine/GridTableFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "framework/DelayBehaviour.h"
#include "framework/Point.h"

namespace kestova {

class BaseElement;
class BaseGrid;
class BoardSprite;

class BoardShuffle : public DelayBehaviour {
public:
    // Between the search and the detection pass: the pieces jump during its first second.
    static constexpr float kMoveSeconds = 2.0f;
    static constexpr float kJumpSeconds = 1.0f;

    engine::Handle<BoardSprite> board;

    // Whether the board's window has a move; bombs to tap twice count.
    static bool HasResults(BoardSprite& board);
    // The cells of `grids` holding the most common plain piece (first met on a tie).
    static std::vector<BaseGrid*> GetMaxGrids(const std::vector<BaseGrid*>& grids);
    static std::vector<BaseGrid*> GetMaxGrids(BoardSprite& board);
    // A piece of the most common name among `pieces` (first met on a tie), drawn among those.
    static BaseElement* GetMaxElement(const std::vector<BaseElement*>& pieces, engine::Random& random);

    // Starts a shuffle; it ends at once unless the settled board has no move.
    void StartShuffle();

protected:
    void Awake() override;

private:
    using Pattern = std::vector<Point>;

    engine::Routine UpdateShuffle();
    engine::Routine FinishAfterMoves(bool giveUp);
    engine::Routine LoopUpdateDetection();
    bool SearchSureMove();
    bool FindGrids(const std::vector<Pattern>& patterns, BaseGrid& partner);
    bool IsMatchs(const Pattern& pattern) const;
    void Redeal();
    // Names of the pieces that would make a match on a cell with the pieces around it, one per
    // pattern at most; they point at the pieces' names, so they hold while no piece moves.
    struct Excluded {
        std::array<const std::string*, 10> names{};
        std::size_t count = 0;
    };
    Excluded ExcludedAt(const BaseGrid& cell) const;
    static bool Fits(const Excluded& excluded, const BaseElement& piece);
    bool Fits(const BaseGrid& cell, const BaseElement& piece) const;
    bool TradeWithDealt(BaseGrid& cell, const std::vector<BaseGrid*>& dealt,
                        std::vector<BaseElement*>& remaining);
    void MoveTo(BaseElement& piece, BaseGrid& cell);

    // Working data of one shuffle.
    std::shared_ptr<const GridTable> window_;
    std::vector<BaseGrid*> pool_;
};

}  // namespace kestova
