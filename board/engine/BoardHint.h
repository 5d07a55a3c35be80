// The idle hint of a board: finds every possible move, ranks them and shows the best after 5 idle seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/engine/GridTableFwd.h"
#include "board/model/MatchPoint.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "framework/DelayBehaviour.h"

namespace kestova {

class BaseGrid;
class BoardSprite;

class BoardHint : public DelayBehaviour {
public:
    static constexpr float kIdleSeconds = 5.0f;
    static constexpr int kHintOrder = 235;

    engine::Handle<BoardSprite> board;
    std::vector<engine::Handle<BaseGrid>> LastTipsGrids;
    bool isHinting = false;

    // Every possible move of the board's window, in search order. The list lives on the board and
    // holds until the next search.
    static const std::vector<HintResult>& FindHints(BoardSprite& board);
    // Whether the window has any move; without a list that still holds, the search stops at the first.
    static bool HasMove(BoardSprite& board);
    static int Score(BoardSprite& board, const HintResult& result, engine::Random& random);
    // The best move, or none when there is no move.
    static std::optional<HintResult> FindBestHintResult(BoardSprite& board);
    // The hint animation on `mainGrid` (towards `toGrid`, or pulsing without one) and on `grids`; returns
    // the animated cells, the main one first. The tutorials show their guided moves with it.
    static std::vector<BaseGrid*> StartHintResult(BoardSprite& board, BaseGrid* mainGrid, BaseGrid* toGrid,
                                                  const std::vector<BaseGrid*>* grids);

    std::optional<HintResult> FindBestHintResult();
    void StartHintResult(const std::optional<HintResult>& result);
    void StartSubscriptionHint();
    void StopSubscriptionHint();
    void StopHintStep();
    // Points at the shovel button when one shovel use could finish the level.
    bool ShovelHelper();

protected:
    void Awake() override;

private:
    // The search itself into `out`; `exchanges` counts the trial exchanges it made and undid. With
    // `firstOnly` it ends once a move is found.
    static void Search(BoardSprite& board, const GridTable& window, std::uint64_t& exchanges,
                       std::vector<HintResult>& out, bool firstOnly);
    engine::Routine IdleWait();
    engine::RoutineHandle _StartHintCoroutine;
};

}  // namespace kestova
