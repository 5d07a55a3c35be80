/*
 * Plays out the end of a won level: unused moves turn into special pieces, the specials fire until
 * none is left, and the result goes to the host. Start runs WinSequence, whose banner leads to
 * BannerClosed; from there UpdateRemainStep, UpdateLastBomb and UpdateCompleted each start the
 * next, while OfferSkip runs beside them and may lead to Skip. Both ways end in Finish, which lets
 * one call through. The steps share the rules' step_number, which drops when a rocket lands, not
 * when it starts. Board, rules and cells are held by handles and tested again after each wait,
 * because they can go away meanwhile.
 */
#include "board/boosters/StepOverBonus.h"

#include <algorithm>
#include <utility>

#include "board/boosters/LevelRulesHost.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/BoardConstants.h"
#include "board/model/NormalElement.h"
#include "board/model/PieceTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/NormalExtensions.h"

namespace kestova {

namespace {
constexpr int kRocketOrder = 32767;
constexpr int kMergeOrder = 265;
constexpr int kCellOrder = 115;

// Cells in page order: rows from the top, left to right.
std::vector<BaseGrid*> PageOrder(std::vector<BaseGrid*> cells) {
    // Row decides first and column breaks the tie, so (0,2) comes before (1,0).
    std::stable_sort(cells.begin(), cells.end(), [](const BaseGrid* a, const BaseGrid* b) {
        return a->Point.row != b->Point.row ? a->Point.row < b->Point.row : a->Point.col < b->Point.col;
    });
    return cells;
}
}  // namespace

StepOverBonus& StepOverBonus::Start(StepOverLogic& rules) {
    auto& bonus = rules.gameObject().AddComponent<StepOverBonus>();
    // The rules and the host must be set before WinSequence, which uses both without a check.
    bonus.rules_ = &rules;
    bonus.host_ = rules.Host();
    bonus.WinSequence();
    return bonus;
}

// Fails once the board is gone. Callers ask again just before they fire a cell, because an earlier
// effect may have changed it since the list was built.
bool StepOverBonus::IsMovableSpecial(const BaseGrid& cell) const {
    BoardSprite* board = board_.get();
    return board && cell.IsBomb() && board->IsDragable(cell);
}

// Returns handles rather than pointers, since firing one cell can remove another that is still in
// the list.
std::vector<engine::Handle<BaseGrid>> StepOverBonus::MovableSpecials() const {
    std::vector<engine::Handle<BaseGrid>> found;
    BoardSprite* board = board_.get();
    if (!board) return found;
    for (BaseGrid* cell : PageOrder(board->GetVisableGrids2())) {
        if (IsMovableSpecial(*cell)) found.emplace_back(cell);
    }
    return found;
}

void StepOverBonus::WinSequence() {
    StepOverLogic& rules = *rules_;
    // Keeps the moves left at the moment of the win. step_number is used up by the rockets
    // afterwards, and Finish reports this copy instead.
    rules.remain_step_number = rules.step_number;
    host_->StopTutorial();
    host_->PlaySound("level_target_end.wav");
    // From here GiveUp does nothing and AppendMoneys starts to pay, so the flag must be up before
    // any bonus piece fires.
    rules.isCompleted = true;
    BoardSprite* board = host_->LevelBoard();
    if (!board) {
        // Nothing to fire on: the win stands with what the rules have.
        engine::LogError("The won level has no board; it ends without its bonus");
        Finish();
        return;
    }
    board_ = board;
    // What falls in from now on is plain colours only. The cells share their spawn tables with the
    // board's play copy of the level.
    for (const auto& grid : board->Level().grids) {
        if (!grid || !grid->isCreator) continue;
        // The old spawn table is dropped whole, so no special or goal piece can come from it, and
        // each colour is entered with the same 10.
        grid->elements.clear();
        for (auto colour : kColourNames) grid->elements.push_back({std::string(colour), 10});
    }
    host_->SetGameCompleted();
    LevelRulesHost::GoalCounts goals;
    for (const MissionTargetConfig& goal : rules.configs)
        goals.emplace_back(goal.prefabName, goal.number_for_logic);
    // The banner closes later, when this component may be gone or already finished, so the
    // callback holds a handle and tests both.
    engine::Handle<StepOverBonus> self(this);
    host_->ShowTargetBanner(board->Level().Hard, goals, [self] {
        if (StepOverBonus* bonus = self.get(); bonus && !bonus->finished_) bonus->BannerClosed();
    });
}

void StepOverBonus::BannerClosed() {
    BoardSprite* board = board_.get();
    if (!board) {
        Finish();
        return;
    }
    // All pieces fired in this pass share one step identifier.
    const std::string step = world().random().NewGuid();
    for (const engine::Handle<BaseGrid>& cell : MovableSpecials()) {
        // An earlier piece's effect may have taken this one already.
        if (!board_ || !cell || !IsMovableSpecial(*cell)) continue;
        board->Seams().CreateBooster(*board, step, *cell);
    }
    // Firing can lead to the end of the level, and then neither the rockets nor the skip offer may
    // start.
    if (finished_) return;
    StartRoutine(UpdateRemainStep());
    inputKey_ = world().random().NewGuid();
    // Input stays blocked under this key until OfferSkip or Finish releases it.
    host_->AppendInputBusy(inputKey_);
    StartRoutine(OfferSkip());
}

// Waits 2 s from the closing of the banner before the skip is offered. The input block goes first,
// then the tap prompt comes up.
engine::Routine StepOverBonus::OfferSkip() {
    co_await engine::WaitForSeconds{kSkipAfter};
    if (finished_) co_return;
    ReleaseInput();
    host_->ClearBackAction();
    engine::Handle<StepOverBonus> self(this);
    host_->ShowTapContinue([self] {
        if (StepOverBonus* bonus = self.get()) bonus->Skip();
    });
}

void StepOverBonus::ReleaseInput() {
    // An empty key means no block is held. Both OfferSkip and Finish come here, and clearing the
    // key makes the second call do nothing.
    if (inputKey_.empty()) return;
    host_->DeleteInputBusy(inputKey_);
    inputKey_.clear();
}

// Sends one rocket per unused move to a plain cell once the board has settled, then fires the
// specials on the page. Without a steps label there is no place to launch from, so the rockets are
// left out and step_number stays as it is.
engine::Routine StepOverBonus::UpdateRemainStep() {
    while (!host_->IsBoardSettled()) co_await engine::EndOfFrame{};
    std::optional<engine::Vec3> label = host_->StepsLabelPosition();
    if (label && board_ && rules_) {
        // Read once before the launches, because Convert lowers step_number while this loop is
        // still running.
        const int n = rules_->step_number;
        std::vector<BaseGrid*> cells;
        for (BaseGrid* cell : board_->GetVisableGrids2()) {
            // A cell qualifies if it is not animating and holds a normal piece with no live extras
            // on it.
            const auto* piece = dynamic_cast<const NormalElement*>(cell->Element.get());
            if (!cell->IsAnimation() && piece && piece->LiveExtras().empty()) cells.push_back(cell);
        }
        NormalExtensions::Random(cells, n, world().random());
        // Each cell is paired with a fresh identifier and sorted by it, which puts the launches in
        // random order.
        std::vector<std::pair<std::string, engine::Handle<BaseGrid>>> shuffled;
        for (BaseGrid* cell : cells) shuffled.emplace_back(world().random().NewGuid(), cell);
        std::sort(shuffled.begin(), shuffled.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        int countdown = n;
        std::size_t next = 0;
        // A page with fewer plain cells than moves stops early; the moves not sent stay with the rules.
        while (countdown > 0 && next < shuffled.size() && board_) {
            BaseGrid* cell = shuffled[next++].second.get();
            // A cell that has gone costs no move: the countdown is lowered after this test.
            if (!cell) continue;
            --countdown;
            // The label follows launches while step_number follows landings. With 5 moves, 3
            // rockets sent and 1 landed, the label shows 2 and step_number is 4.
            host_->ShowSteps(countdown);
            Launch(*cell, *label);
            co_await engine::WaitForSeconds{kRocketGap};
        }
        // The last rocket lands 1.3 s after its launch; on a tie with this wait it must still land first.
        co_await engine::WaitForSeconds{kFlightSeconds - kRocketGap};
        while (inFlight_ > 0 && board_) co_await engine::EndOfFrame{};
    }
    const std::string step = world().random().NewGuid();
    // The page is copied as handles because the loop waits between shots, and the board goes on
    // changing during those waits.
    std::vector<engine::Handle<BaseGrid>> page;
    if (BoardSprite* board = board_.get()) {
        for (BaseGrid* cell : board->GetVisableGrids2()) page.emplace_back(cell);
    }
    for (const engine::Handle<BaseGrid>& cell : page) {
        if (!board_) break;
        // Asked at the moment of firing: a special caught in an earlier blast is passed over and
        // costs no wait.
        if (!cell || !IsMovableSpecial(*cell)) continue;
        cell->Element->Matched(step, "Normal");
        co_await engine::WaitForSeconds{kFireGap};
    }
    co_await engine::EndOfFrame{};
    StartRoutine(UpdateLastBomb());
}

// Needs a live board, which the launching loop tests before each call. The move is not taken here
// but in Convert, when the rocket lands.
void StepOverBonus::Launch(BaseGrid& cell, engine::Vec3 from) {
    BoardSprite& board = *board_;
    engine::GameObject& rocket = world().CreateObject("fx_bushu", &board.transform());
    rocket.transform().SetPosition(from);
    board.Seams().PlayEffect("fx_bushu.prefab", rocket.transform(), kRocketOrder, 0);
    host_->PlaySound("remain_step.wav");
    // Landed rockets stay in this list as dead handles, and Skip destroys just those that still
    // resolve.
    rockets_.emplace_back(rocket);
    ++inFlight_;
    engine::Handle<StepOverBonus> self(this);
    engine::Handle<BaseGrid> target(cell);
    engine::Handle<engine::GameObject> flying(rocket);
    PieceMotion::FlyCurve(rocket, from, cell.transform().position(), kFlightSeconds, [self, target, flying] {
        // The level may have ended and its board be going away while the rocket flew.
        StepOverBonus* bonus = self.get();
        // After a skip or a lost board the landing must not change a cell or take a move.
        if (bonus && !bonus->finished_ && bonus->board_ && target) {
            --bonus->inFlight_;
            bonus->Convert(*target);
        }
        if (engine::GameObject* rocket = flying.get()) rocket->world().Destroy(*rocket);
    });
}

void StepOverBonus::Convert(BaseGrid& cell) {
    // The upper bound is exclusive, so the index runs from 0 to 3 and stays inside the four names.
    const char* name = kConversions[world().random().Range(0, 4)];
    // The plain piece is taken out before the special is put in its place.
    cell.UpdateElement(nullptr, true);
    cell.UpdateElement(cell.transform().position(), name, "");
    board_->Seams().PlayEffect("fx_hecheng.prefab", cell.transform(), kMergeOrder, 1.0f);
    cell.UpdateLayer(kCellOrder);
    if (BaseElement* piece = cell.Element.get()) {
        for (engine::Transform* child : piece->transform().children()) {
            // Sizes are relative to the child's own scale, so art that is not at 1 keeps its size.
            // A child at 0.5 grows from 0 to 0.6 in 0.35 s and settles at 0.5 in 0.15 s.
            const float x = child->localScale().x;
            PieceMotion::Scale(child->gameObject(), 0, 1.2f * x, 0.35f, x, 0.15f);
        }
    }
    // The move is paid for here, so whatever step_number still holds is what Skip may reward.
    if (StepOverLogic* rules = rules_.get()) --rules->step_number;
}

// Fires in rounds: wait for the board to settle, collect the movable specials, fire them all, then
// look again, since falling pieces and blasts can bring new ones within reach. A round that finds
// none ends the loop, as does the loss of the board.
engine::Routine StepOverBonus::UpdateLastBomb() {
    for (;;) {
        co_await engine::EndOfFrame{};
        BoardSprite* board = board_.get();
        if (!board) break;
        if (!host_->IsBoardSettled()) continue;
        std::vector<engine::Handle<BaseGrid>> specials = MovableSpecials();
        if (specials.empty()) break;
        const std::string step = world().random().NewGuid();
        for (const engine::Handle<BaseGrid>& cell : specials) {
            // An earlier blast of the same round may have taken this cell or the board.
            if (board_ && cell && IsMovableSpecial(*cell)) board->Seams().CreateBooster(*board, step, *cell);
        }
    }
    StartRoutine(UpdateCompleted());
}

engine::Routine StepOverBonus::UpdateCompleted() {
    // Waits at least one frame, then until the board is at rest. A lost board ends the wait, so
    // the level still gets its result.
    do {
        co_await engine::EndOfFrame{};
    } while (board_ && !host_->IsBoardSettled());
    Finish();
}

void StepOverBonus::Skip() {
    if (finished_ || !rules_) return;
    // The bonus routines must stop first, or they would go on launching and firing while the
    // reward is worked out.
    StopAllRoutines();
    // Rockets in the air are not converted: their moves are still counted below.
    for (engine::Handle<engine::GameObject>& rocket : rockets_) {
        if (engine::GameObject* object = rocket.get()) world().Destroy(*object);
    }
    rockets_.clear();
    inFlight_ = 0;
    StepOverLogic& rules = *rules_;
    int n = rules.step_number;
    if (BoardSprite* board = board_.get()) {
        // Specials still on the page count like unused moves: 4 moves and 3 specials give 7.
        for (BaseGrid* cell : board->GetVisableGrids2()) n += cell->IsBomb() ? 1 : 0;
    }
    rules.step_number = n;
    // With n at 7 the draw gives 7 to 13, as the upper bound is exclusive. Zero is kept apart
    // because its range would be empty.
    const int reward = n > 0 ? world().random().Range(n, 2 * n) : 0;
    // Added in 64 bits so that the sum cannot overflow before the level's limit cuts it down.
    rules.number_moneys =
        int(std::min<long long>((long long)rules.number_moneys + reward, host_->LevelMoneysLimit()));
    Finish();
}

void StepOverBonus::Finish() {
    if (finished_) return;
    // Set before the host is called, so a call that comes back here returns at once.
    finished_ = true;
    ReleaseInput();
    StepOverLogic* rules = rules_.get();
    if (!rules) return;
    host_->GameCompleted(rules->faildNumber, rules->use_step, rules->remain_step_number,
                         rules->number_moneys);
}

}  // namespace kestova
