/*
 * Picks a level's rules component from its mode string, adds it to the screen object and runs Init
 * before handing it back, so the caller gets rules that are ready for use.
 */
#include "board/boosters/BaseOverLogic.h"

#include "board/boosters/LevelRulesHost.h"
#include "board/boosters/PuzzleOverLogic.h"
#include "board/boosters/StepOverLogic.h"
#include "board/boosters/TimeOverLogic.h"
#include "board/engine/PieceNames.h"
#include "engine/core/GameObject.h"

namespace kestova {

BaseOverLogic& BaseOverLogic::Attach(engine::GameObject& screen, LevelRulesHost& host,
                                     const LevelConfig& level) {
    BaseOverLogic* rules = nullptr;
    // The match is exact, so any other string, an empty or misspelt one included, ends up with the
    // step rules.
    if (level.Mode == "Time")
        rules = &screen.AddComponent<TimeOverLogic>();
    else if (level.Mode == "Puzzle")
        rules = &screen.AddComponent<PuzzleOverLogic>();
    else
        rules = &screen.AddComponent<StepOverLogic>();
    rules->Init(host, level);
    return *rules;
}

std::string BaseOverLogic::StripClone(std::string name) {
    return WithoutClone(std::move(name));
}

// Passes on the counters as they stand at this call.
void LevelRulesHost::StartWinSequence(StepOverLogic& rules) {
    GameCompleted(rules.faildNumber, rules.use_step, rules.remain_step_number, rules.number_moneys);
}

}  // namespace kestova
