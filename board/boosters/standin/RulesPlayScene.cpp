/*
 * Hosts a playable level without the full game around it: it builds the board, attaches the rules,
 * and answers both when they ask about the level. Play opens the board first and attaches the
 * rules second; the rules start running when the board's callback fires. Questions about the board
 * are answered from the current board, with false or 0 when there is none. Windows are replaced by
 * counters and stored callbacks, which the owner of the scene triggers. The first result reported
 * is kept, and it pauses the rules.
 */
#include "board/boosters/standin/RulesPlayScene.h"

#include "board/boosters/ColorBombBooster.h"
#include "board/boosters/LineBombBooster.h"
#include "board/boosters/MyBoosterHelper.h"
#include "board/boosters/StepOverBonus.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/BoardDelay.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardShuffle.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/BoosterTargeting.h"
#include "board/model/BaseElement.h"
#include "board/model/EngineRandom.h"
#include "board/model/LayeredExtras.h"
#include "board/model/LevelFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kestova {

BoardSprite* RulesPlayScene::PlayLevel(const TextAssetSource& assets, int level) {
    std::optional<LevelConfig> file = LoadLevel(assets, "Normals", level);
    if (!file) {
        engine::LogError("Level " + std::to_string(level) + " cannot be opened");
        return nullptr;
    }
    // The file was read for this play alone, so it is the play copy; Play copies it for the rules.
    LevelConfig copy = std::move(*file);
    EngineRandom random(Root()->world().random());
    // Random pieces are settled before Play clones the level, so board and rules work from the
    // same choice.
    copy.RandomElements(random);
    return Play(std::move(copy));
}

BoardSprite* RulesPlayScene::Play(LevelConfig config) {
    // The rules start from the built board (the cheese goal counts it), so the board comes first.
    LevelConfig level = config.Clone();
    // The board and its callback go with this screen's root object.
    BoardSprite* board = Open(std::move(config), [this] {
        running_ = true;
        // The win and loss checks start here, once the board has called back, and not when the
        // rules are attached.
        if (BaseOverLogic* rules = rules_.get()) rules->Running();
        // No tutorial here: the idle hint comes right after the goals banner.
        if (BoardSprite* board = Board()) {
            board->gameObject().AddComponent<BoardHint>();
            board->HintInitialized();
        }
    });
    rules_ = &BaseOverLogic::Attach(*Root(), *this, level);
    return board;
}

bool RulesPlayScene::IsStepable() {
    return rules_ && rules_->IsStepable();
}

void RulesPlayScene::UseStep() {
    // The base scene keeps its own account of moves, so both have to be told.
    StandinPlayScene::UseStep();
    if (rules_) rules_->UseStep();
}

void RulesPlayScene::UpdateUI() {
    if (rules_) rules_->UpdateUI();
}

void RulesPlayScene::StartShuffle(BoardSprite& board) {
    // An existing shuffle component is used again, so repeated shuffles do not pile up components
    // on the board.
    auto* shuffle = board.gameObject().GetComponent<BoardShuffle>();
    if (!shuffle) shuffle = &board.gameObject().AddComponent<BoardShuffle>();
    shuffle->StartShuffle();
}

void RulesPlayScene::StartSubscriptionHint(BoardSprite& board) {
    if (auto* hint = board.gameObject().GetComponent<BoardHint>()) hint->StartSubscriptionHint();
}

void RulesPlayScene::StopSubscriptionHint(BoardSprite& board) {
    if (auto* hint = board.gameObject().GetComponent<BoardHint>()) hint->StopSubscriptionHint();
}

// Without a board this is false, so a rules loop that waits for it keeps waiting and does not
// decide the level on missing data.
bool RulesPlayScene::IsBoardSettled() {
    BoardSprite* board = Board();
    return board && board->IsStepCompleted(true);
}

bool RulesPlayScene::IsBoardEmpty() {
    BoardSprite* board = Board();
    return board && board->IsEmpty();
}

bool RulesPlayScene::HasPiecesLeft() {
    BoardSprite* board = Board();
    return board && board->HoldsPieces();
}

int RulesPlayScene::CheeseCount() {
    BoardSprite* board = Board();
    if (!board) return 0;
    int count = 0;
    // Goes over all grids of the level, not just the visible page, because the cheese goal covers
    // pieces the camera has yet to reach.
    for (BaseGrid* cell : board->grids.ToList()) {
        if (cell->Element && cell->Element->Family() == ElementFamily::Cheese) ++count;
    }
    return count;
}

bool RulesPlayScene::IsPanning() {
    BoardSprite* board = Board();
    return board && board->IsMovingCamera();
}

// Looks on the visible page for a piece that one hit would finish, meaning a life below 2.
// UsingShovel asks this for its last open goal.
bool RulesPlayScene::HasLastHitPiece(const std::string& name) {
    BoardSprite* board = Board();
    if (!board) return false;
    for (BaseGrid* cell : board->GetVisableGrids2()) {
        if (!cell->IsAlive()) continue;
        // Jelly is an extra lying on the cell and not its element, so it is looked up separately
        // and the element test is skipped.
        if (name == "Jelly") {
            if (Jelly* jelly = cell->GetExtra<Jelly>(); jelly && jelly->Life() < 2) return true;
            continue;
        }
        BaseElement* piece = cell->Element.get();
        // A piece on a multilayer cell does not count, as one hit would not be enough there. Names
        // are matched by their beginning, so a suffix on the object's name does no harm.
        if (piece && !board->IsMultilayer(*cell) && piece->gameObject().name().starts_with(name) &&
            piece->Life() < 2)
            return true;
    }
    return false;
}

bool RulesPlayScene::HasCollectibleOneDropAbove(const std::string& name) {
    BoardSprite* board = Board();
    if (!board) return false;
    for (BaseGrid* cell : board->GetVisableGrids2()) {
        if (!cell->IsAlive() || !cell->HasCollectElement()) continue;
        std::vector<BaseGrid*> path = BoosterTargeting::GetOddsDrops(*board, *cell);
        // A path of exactly one cell means that clearing this single piece is enough for the
        // collectible to drop. With 0 or 2 cells the search moves on.
        if (path.size() != 1) continue;
        BaseElement* piece = path.front()->Element.get();
        if (piece && !board->IsMultilayer(*path.front()) && piece->gameObject().name().starts_with(name))
            return true;
    }
    return false;
}

void RulesPlayScene::End(Result result) {
    // A later report, such as a loss arriving after a win, is ignored.
    if (result_) return;
    result_ = std::move(result);
    if (rules_) rules_->Pause(true);
}

void RulesPlayScene::GameCompleted(int faildNumber, int use_step, int remainStep, int reward_number) {
    // The result record wants the moves left first, while the call brings the failure count first,
    // so the order changes here.
    End({true, remainStep, use_step, faildNumber, reward_number, {}});
}

void RulesPlayScene::GameFaild(int remain_step_number, int use_step, int faildNumber,
                               const std::map<std::string, int>& targets) {
    End({false, remain_step_number, use_step, faildNumber, 0, targets});
}

// Opens no window. The answer is stored, and the level stands still until someone calls it with a
// success flag and a revival.
void RulesPlayScene::ShowOutOfMoves(const std::string&, const GoalCounts&, int, int,
                                    OutOfMovesAnswer answer) {
    ++offersShown;
    offer = std::move(answer);
}

void RulesPlayScene::StartWinSequence(StepOverLogic& rules) {
    // With the bonus off, the base host's own win sequence runs instead.
    if (playEndBonus)
        StepOverBonus::Start(rules);
    else
        LevelRulesHost::StartWinSequence(rules);
}

void RulesPlayScene::ShowTargetBanner(const std::string&, const GoalCounts&,
                                      std::function<void()> closedBack) {
    ++bannersShown;
    // The close callback comes after a fixed delay, as no one is there to dismiss a banner.
    RunAfter(Root()->world(), bannerSeconds, std::move(closedBack));
}

bool RulesPlayScene::TapContinue() {
    if (!tapContinue_) return false;
    // Taken out first: the action may end the level, and a second tap must find nothing.
    std::function<void()> action = std::move(tapContinue_);
    // A moved-from function has no guaranteed state, so it is emptied by hand for the test above
    // to work on a second tap.
    tapContinue_ = nullptr;
    action();
    return true;
}

// The cell is cleared at once, under a step identifier of its own. The other two tools act after a
// delay.
bool RulesPlayScene::AcceptShovel(BaseGrid& cell) {
    BoardSprite* board = Board();
    if (!board) return false;
    ++boostersUsed["booster_shovel"];
    board->ClearGrid2(Root()->world().random().NewGuid(), cell);
    board->OnStartSwapChanged();
    return true;
}

bool RulesPlayScene::AcceptGloves(BaseGrid& grid1, BaseGrid& grid2) {
    BoardSprite* board = Board();
    // Refused before the use is counted, so a swap the board does not allow costs no booster.
    if (!board || !board->IsForceSwapEnable(&grid1, &grid2)) return false;
    ++boostersUsed["booster_gloves"];
    // The board is told right away, while the swap itself waits for the gloves' animation time.
    board->OnStartSwapChanged();
    engine::Handle<BoardSprite> held(board);
    engine::Handle<BaseGrid> a(grid1), b(grid2);
    RunAfter(Root()->world(), kGlovesSeconds, [held, a, b] {
        // Board or cells may be gone when the delay ends. The booster then stays counted, but
        // nothing is swapped.
        if (BoardSprite* board = held.get(); board && a && b) board->ForceSwap(a.get(), b.get());
    });
    return true;
}

bool RulesPlayScene::AcceptPaintRoll(BaseGrid& cell) {
    BoardSprite* board = Board();
    if (!board) return false;
    ++boostersUsed["booster_paint_roll"];
    board->OnStartSwapChanged();
    engine::Handle<BoardSprite> held(board);
    engine::Handle<BaseGrid> target(cell);
    RunAfter(Root()->world(), kPaintRollSeconds, [this, held, target] {
        BoardSprite* board = held.get();
        if (!board || !target) return;
        const std::string step = board->world().random().NewGuid();
        // The cleared cell and the rockets share one step identifier, so both belong to the same
        // move.
        board->ClearGrid2(step, *target);
        // A replacement set by the owner of the scene takes over the rocket line completely,
        // including its look.
        if (paintRollLine) {
            paintRollLine(*board, step, *target);
        } else if (auto* line = MyBoosterHelper::CreateBooster<LineBombBooster>(
                       step, "Horizontal_Vertical_Booster.prefab", *target)) {
            // The roller's rockets have their own look, read after the rockets' first frame.
            line->fx_skill_h_fileName = "fx_skill_h_2.prefab";
        }
    });
    return true;
}

void RulesPlayScene::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) {
    MyBoosterHelper::CreateBooster(board, step_identifier, cell);
}

void RulesPlayScene::CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) {
    MyBoosterHelper::CreateBooster(board, grid1, grid2);
}

void RulesPlayScene::GrasslanBox(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell,
                                 bool isHorizontal, bool isVertical) {
    (void)board;
    // The helper finds what it needs from the cell, so the board is not passed on.
    MyBoosterHelper::GrasslanBox(step_identifier, cell, isHorizontal, isVertical);
}

bool RulesPlayScene::HasBoosterEffects(BoardSprite& board) {
    // Colour bombs are asked separately, since the base booster's test is not relied on to cover
    // them.
    return BaseBooster::AnyAlive(board) || ColorBombBooster::AnyAlive(board);
}

bool RulesPlayScene::IsGameCompleted() {
    // True from the moment the goals are met, before a result exists, so the end bonus already
    // counts as completed play. Time-limited rules fail the cast and turn true with the result
    // alone.
    if (result_ && result_->completed) return true;
    const auto* steps = dynamic_cast<const StepOverLogic*>(rules_.get());
    return steps && steps->isCompleted;
}

}  // namespace kestova
