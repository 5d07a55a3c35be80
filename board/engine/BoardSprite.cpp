/*
 * Keeps a running board moving and answers questions about its cells. StartLogic launches two
 * routines: one sweeps gravity frame by frame and closes a step once the board has settled, the
 * other rescans the settled window for matches at intervals. Both reach the rules through Seams(),
 * which gives an idle object when no level screen is set, so callers need no null test. A swap
 * opens a step through OnStartSwapChanged, and `isSteping` and `isStepinging` carry it to the main
 * loop, which ends it.
 */
#include "board/engine/BoardSprite.h"

#include "board/engine/LevelRulesSeams.h"
#include "board/model/RattanFlower.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"

namespace kestova {

BoardSeams& BoardSprite::Seams() const {
    // Before the level screen has handed itself over, the board asks a seam that does nothing.
    static BoardSeams idle;
    return playScene_ ? *playScene_ : idle;
}

LevelRulesSeams* BoardSprite::RulesSeams() const {
    // A failed cast is remembered too: null with `rulesKnown_` set means the screen has no level
    // rules, and the cast is not tried again.
    if (!rulesKnown_) {
        rulesSeams_ = dynamic_cast<LevelRulesSeams*>(playScene_);
        rulesKnown_ = true;
    }
    return rulesSeams_;
}

void BoardSprite::ForgetPlayScene() {
    playScene_ = nullptr;
    // Dropping the flag makes the next RulesSeams() cast the null pointer, which gives null,
    // instead of returning the old screen's rules.
    rulesKnown_ = false;
    world().NoteChange();
}

void BoardSprite::StartLogic() {
    StartRoutine(UpdateLogic());
    StartRoutine(StartDetectionLogic());
}

engine::Routine BoardSprite::UpdateLogic() {
    while (true) {
        if (isVisableMoving) co_await engine::EndOfFrame{};
        if (isShuffling) co_await engine::EndOfFrame{};
        UpdateDrop();
        if (IsStepCompleted(false)) {
            UpdateCamera();
            if (isVisableMoving) co_await engine::EndOfFrame{};
            UpdateCheese();
            // Both flags are needed: a swap sets `isSteping`, and only a later pass that finds the
            // board unsettled sets `isStepinging`. With the first alone, a step could end before
            // its swap had disturbed anything.
            if (isSteping && isStepinging) {
                isSteping = false;
                isStepinging = false;
                OnStepEnd.Invoke();
                StartShuffle();
            }
        } else {
            isStepinging = true;
        }
        co_await engine::EndOfFrame{};
    }
}

engine::Routine BoardSprite::StartDetectionLogic() {
    co_await _waitDetectionLogic_seconds;
    while (true) {
        // A scan during a page move, a shuffle or a booster effect is skipped, not queued; the
        // next try comes after another full wait.
        if (!isVisableMoving && !isShuffling && !Seams().HasBoosterEffects(*this)) {
            if (IsStepCompleted(false)) {
                // The window as it stands now; a page change during the scan does not move it.
                std::shared_ptr<const GridTable> window = visableGrids_;
                for (int row = 0; row < window->rows(); ++row) {
                    for (int col = 0; col < window->cols(); ++col) {
                        BaseGrid* cell = window->At(row, col);
                        if (cell && !cell->IsEmpty()) UpdateDetection(*cell, true);
                    }
                }
            }
            StartShuffle();
        }
        co_await _waitDetectionLogic_seconds;
    }
}

engine::Routine BoardSprite::AtEndOfFrame(std::function<void()> action) {
    co_await engine::EndOfFrame{};
    action();
}

void BoardSprite::OnStartSwapChanged() {
    OnStepStart.Invoke();
    isSteping = true;
}

void BoardSprite::StartPlay() {
    isPlaying_ = true;
}

void BoardSprite::HintInitialized() {
    OnHintInitialized.Invoke();
}

void BoardSprite::DestoryBoard(float duration) {
    if (auto* marker = _SelectLastGrid.get()) world().Destroy(*marker);
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    engine::Transform* parent = transform().parent();
    engine::Handle<engine::GameObject> doomed(parent ? &parent->gameObject() : &gameObject());
    // The handle is looked up when the tween ends, so a tree that was destroyed in the meantime is
    // left alone.
    auto destroy = [doomed] {
        if (auto* target = doomed.get()) target->world().Destroy(*target);
    };
    if (!tweens) {
        destroy();
        return;
    }
    engine::SequenceHandle sequence = tweens->CreateSequence();
    // Joined tweens run side by side, so the whole board shrinks in one `duration` however many
    // cells it has.
    for (const auto& cell : grids.ToList()) sequence.Join(engine::Scale(cell->transform(), 0.f, duration));
    if (auto* edges = edges_.get()) {
        for (engine::Transform* child : edges->transform().children()) {
            sequence.Join(engine::Scale(*child, 0.f, duration));
        }
    }
    // The board's whole object tree must go even when no cell is left to shrink.
    if (sequence.Duration() < duration) sequence.AppendInterval(duration - float(sequence.Duration()));
    sequence.OnComplete(destroy);
}

void BoardSprite::OnDestroy() {
    StopSubscriptionHint();
}

GoalLogic* BoardSprite::OverLogic() {
    return Seams().OverLogic();
}

void BoardSprite::GridElementMatched(BaseGrid& cell) {
    // Only a vine listens for another cell's match, and a vine has no subclasses: with none alive, the
    // walk over the board would tell nobody.
    if (!world().AnyLiveOfType<RattanFlower>()) return;
    // This walks the cells of the whole board, not just the shown page, so pieces on other pages
    // hear of the match too.
    for (BaseGrid* other : grids_List) {
        if (other->IsAlive() && other->Element) other->Element->OtherMatched(cell);
    }
}

std::vector<BaseGrid*> BoardSprite::GetVisableGrids(const std::vector<Point>& points) {
    // Sized once: the neighbour lists are asked for at every cleared cell.
    std::vector<BaseGrid*> out;
    out.reserve(points.size());
    for (Point p : points) {
        // Points without a shown cell are dropped, so the result can be shorter than `points` and
        // its indexes need not line up with them.
        if (BaseGrid* cell = visableGrids_->At(p.row, p.col)) out.push_back(cell);
    }
    return out;
}

std::vector<BaseGrid*> BoardSprite::GetGrids(const std::vector<Point>& points) {
    std::vector<BaseGrid*> out;
    for (Point p : points) {
        // Looks in the whole board's table, so cells outside the shown page are found as well.
        if (BaseGrid* cell = grids.At(p.row, p.col)) out.push_back(cell);
    }
    return out;
}

namespace {
// Redraws the up to nine edges in the 3x3 block around `point`. At (0, 0) row -1 and column -1 are
// skipped, which leaves four at most; each row is checked against its own width, and empty handles
// are passed over.
template <class T>
void RedrawAround(const BoardSprite::EdgeTable<T>& table, Point point) {
    for (int row = point.row - 1; row <= point.row + 1; ++row) {
        if (row < 0 || row >= int(table.size())) continue;
        for (int col = point.col - 1; col <= point.col + 1; ++col) {
            if (col < 0 || col >= int(table[std::size_t(row)].size())) continue;
            if (T* edge = table[std::size_t(row)][std::size_t(col)].get()) edge->UpdateGrid();
        }
    }
}
}  // namespace

void BoardSprite::UpdateGrasslands(Point point) {
    RedrawAround(grasslandEdges, point);
}

void BoardSprite::UpdateCheese(Point point) {
    RedrawAround(cheeseEdges, point);
}

}  // namespace kestova
