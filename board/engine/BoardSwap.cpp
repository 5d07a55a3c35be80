/*
 * Judges and plays the exchange of two cells' pieces. SwapMatched takes a verdict from
 * GetSwapStyle and hands it to one of three endings: SwapSuccess changes the board and uses a
 * step, SwapFaild shows the pieces going out and back, and SwapError gives a short nudge. The
 * verdict looks for matches on a temporary exchange that is undone before anything is shown. Swap
 * exchanges the elements at once and lets the pictures follow, so work that must wait for the
 * pieces to arrive belongs in its callback. ForceSwap takes that same path without asking for a
 * match.
 */
#include "board/engine/BoardSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"
#include "framework/ConstHelper.h"

namespace kestova {
namespace {

// These names tie an animation mark to its removal: DeleteAnimation has to be given the same one
// that AppendAnimation got.
const std::string kSwapMark = "Swap";
const std::string kSwapErrorMark = "SwapError";
const std::string kDeleteElementMark = "DeleteElement";
const char* kSwapEffect = "fx_yuansuweiyi.prefab";

// Scales to `peak` and back to 1, half the time each.
engine::SequenceHandle Pulse(engine::TweenManager& tweens, engine::Transform& target, float peak,
                             float half) {
    engine::SequenceHandle pulse = tweens.CreateSequence();
    // The two halves are appended one after the other, so the pulse lasts twice `half`: 0.13 gives
    // 0.26, the length of the move it accompanies in Swap.
    pulse.Append(engine::Scale(target, peak, half));
    pulse.Append(engine::Scale(target, 1.f, half));
    return pulse;
}

// Trial exchange of two cells' elements: swapped on construction, put back on destruction.
class TrialExchange {
public:
    // Only the `Element` links change, not the transforms, so nothing moves on screen. Both pieces
    // must outlive the trial, since they are kept as plain pointers.
    TrialExchange(BaseGrid& a, BaseGrid& b) : a_(a), b_(b), ea_(a.Element.get()), eb_(b.Element.get()) {
        a_.Element = eb_;
        b_.Element = ea_;
        // The board keeps answers that hold only while the world's change count stands still, so
        // the trial has to be reported when it starts and again when it ends.
        b_.world().NoteChange();
    }
    ~TrialExchange() {
        // Writes back the remembered pieces instead of exchanging again, so the starting state
        // returns on every way out of the scope.
        a_.Element = ea_;
        b_.Element = eb_;
        b_.world().NoteChange();
    }
    TrialExchange(const TrialExchange&) = delete;
    TrialExchange& operator=(const TrialExchange&) = delete;

private:
    BaseGrid& a_;
    BaseGrid& b_;
    BaseElement* ea_;
    BaseElement* eb_;
};

// A match with a cell still in animation does not justify a swap.
bool Counts(const MatchPoint& match) {
    return match.IsMatch() && !match.IsAnimation();
}

}  // namespace

void BoardSprite::SwapMatched(BaseGrid* grid1, BaseGrid* grid2) {
    const SwapStyle style = GetSwapStyle(grid1, grid2);
    if (style == SwapStyle::None) return;
    PlaySound("swap_success.wav");
    if (style == SwapStyle::Success) SwapSuccess(*grid1, *grid2);
    if (style == SwapStyle::Faild) SwapFaild(*grid1, *grid2);
    if (style == SwapStyle::Error) SwapError(*grid1, *grid2);
}

// Judges a swap without lasting change to the board. The order of the tests matters, as the first
// that applies decides: a locked side gives Error before the window or the pieces' kinds are
// looked at, and the costlier match search comes last.
BoardSprite::SwapStyle BoardSprite::GetSwapStyle(BaseGrid* grid1, BaseGrid* grid2) {
    if (!grid1 || !grid2) return SwapStyle::None;
    // One empty cell is allowed, so a piece can be moved into a gap; two empty cells leave nothing
    // to swap.
    if (grid1->IsEmpty() && grid2->IsEmpty()) return SwapStyle::None;
    if (!IsDragable(*grid1) || !IsDragable(*grid2)) return SwapStyle::None;
    if (grid1->IsAnimation() || grid2->IsAnimation()) return SwapStyle::None;
    // Null, empty and undragable cells were turned away above, so a refusal here comes from a
    // direction lock between the two cells.
    if (!IsForceSwapEnable(grid1->Point, grid1, grid2->Point, grid2)) return SwapStyle::Error;
    // Each cell must be the one the shown page has at its point; a cell of another page is ignored
    // without any animation.
    if (GetVisableGrid(grid1->Point) != grid1 || GetVisableGrid(grid2->Point) != grid2)
        return SwapStyle::None;
    if ((grid1->IsColorBomb() && !grid2->IsMatchByColorBomb()) ||
        (grid2->IsColorBomb() && !grid1->IsMatchByColorBomb())) {
        return SwapStyle::Faild;
    }
    // A bomb needs no match to be swapped, so the trial below is run only for pairs without one.
    if (grid1->IsBomb() || grid2->IsBomb()) return SwapStyle::Success;
    // Holding the table by shared pointer keeps it alive through both checks, even if the board
    // takes up another window.
    std::shared_ptr<const GridTable> window = visableGrids_;
    TrialExchange trial(*grid1, *grid2);
    // The result is stored while the trial is in force; the pieces go back when the function
    // returns. The second cell is searched only if the first has no counting match.
    const bool matches = Counts(Seams().CheckDetection(*this, *grid1, *window, false)) ||
                         Counts(Seams().CheckDetection(*this, *grid2, *window, false));
    return matches ? SwapStyle::Success : SwapStyle::Faild;
}

bool BoardSprite::IsForceSwapEnable(BaseGrid* grid1, BaseGrid* grid2) const {
    if (!grid1 || !grid2) return false;
    return IsForceSwapEnable(grid1->Point, grid1, grid2->Point, grid2);
}

// The points are passed apart from the cells, so a pair can be judged as if it stood at other
// places; only the lock test uses them.
bool BoardSprite::IsForceSwapEnable(Point point1, BaseGrid* grid1, Point point2, BaseGrid* grid2) const {
    if (!grid1 || !grid2) return false;
    if (grid1->IsEmpty() && grid2->IsEmpty()) return false;
    if (!IsDragable(*grid1) || !IsDragable(*grid2)) return false;
    return ElementSwapEnable(point1, grid1, point2, grid2);
}

// A lock is stored on one side of a border only: the left cell holds it as Right, the upper one as
// Down. For points (2, 4) and (2, 3) the second is on the left, so `grid2` is asked for its Right
// lock. Points sharing neither row nor column pass, as distance is not tested here.
bool BoardSprite::ElementSwapEnable(Point point1, BaseGrid* grid1, Point point2, BaseGrid* grid2) const {
    if (!grid1 || !grid2) return false;
    if (point1.row == point2.row) {
        if (point2.col < point1.col && grid2->IsDirectionLock(LockDirection::Right)) return false;
        if (point1.col < point2.col && grid1->IsDirectionLock(LockDirection::Right)) return false;
        return true;
    }
    if (point1.col == point2.col) {
        if (point2.row < point1.row && grid2->IsDirectionLock(LockDirection::Down)) return false;
        if (point1.row < point2.row && grid1->IsDirectionLock(LockDirection::Down)) return false;
        return true;
    }
    return true;
}

bool BoardSprite::GridSwapEnable(Point point1, Point point2) const {
    BaseGrid* grid1 = GetVisableGrid(point1);
    BaseGrid* grid2 = GetVisableGrid(point2);
    if (!grid1 || !grid2) return false;
    return IsForceSwapEnable(grid1, grid2);
}

void BoardSprite::SwapSuccess(BaseGrid& grid1, BaseGrid& grid2) {
    // The cheese left pending by `Cheesing` is dealt with before the new step begins.
    if (Cheesing) Seams().CreatorCheese(*this);
    Cheesing = false;
    // The verdict is taken again because the cheese call above may have changed the board since
    // the caller asked. Any outcome but Success leaves before a step is opened or used.
    switch (GetSwapStyle(&grid1, &grid2)) {
        case SwapStyle::Faild:
            SwapFaild(grid1, grid2);
            return;
        case SwapStyle::Error:
            SwapError(grid1, grid2);
            return;
        case SwapStyle::None:
            return;
        case SwapStyle::Success:
            break;
    }
    Seams().StartCheese(*this);
    OnStartSwapChanged();
    // Grass under a bomb spreads to the partner's cell. It must be read before the swap, while
    // each bomb still stands on its own cell.
    if (grid1.IsBomb() && grid1.IsGrasslandGrid) grid2.GrasslandGrid(true);
    if (grid2.IsBomb() && grid2.IsGrasslandGrid) grid1.GrasslandGrid(true);

    // Two bombs do not trade places: both pieces are marked as being deleted and the combined
    // effect starts at once.
    if (grid1.IsBomb() && grid2.IsBomb()) {
        grid1.Element->AppendAnimation(AnimationStyle::ProhibitMatchable, kDeleteElementMark);
        grid2.Element->AppendAnimation(AnimationStyle::ProhibitMatchable, kDeleteElementMark);
        Seams().CreateBooster(*this, grid1, grid2);
    } else {
        std::shared_ptr<const GridTable> window = visableGrids_;
        std::optional<MatchPoint> match1, match2;
        {
            // The matches are found on the trial board before the real swap, so their cells can be
            // reserved while the pieces are still travelling.
            TrialExchange trial(grid1, grid2);
            match1 = Seams().CheckDetection(*this, grid1, *window, true);
            match2 = Seams().CheckDetection(*this, grid2, *window, true);
        }
        std::vector<BaseGrid*> busy;
        if (match1->IsMatch()) {
            auto cells = match1->GetGrids();
            busy.insert(busy.end(), cells.begin(), cells.end());
        }
        if (match2->IsMatch()) {
            auto cells = match2->GetGrids();
            busy.insert(busy.end(), cells.begin(), cells.end());
        }
        busy.push_back(&grid1);
        busy.push_back(&grid2);
        // The mark's 0.5 outlasts the 0.26 move, so no other match takes these cells before the
        // callback runs. The two swapped cells are added even when they are in neither match.
        for (BaseGrid* cell : busy) cell->AppendAnimation(AnimationStyle::ProhibitMatchable, 0.5f);

        engine::Handle<BaseGrid> h1(&grid1), h2(&grid2);
        // The matches are moved into the callback, so `match1` and `match2` must not be read after
        // this line.
        Swap(grid1, grid2, [this, h1, h2, m1 = std::move(*match1), m2 = std::move(*match2)] {
            BaseGrid* a = h1.get();
            BaseGrid* b = h2.get();
            if (!a || !b) return;
            if (a->IsBomb() || b->IsBomb()) {
                // The pieces have changed cells by now, so a bomb that started in `grid1` is found
                // in `b`. The ordinary piece gets its own detection unless its partner is a color
                // bomb.
                if (!a->IsBomb() && !b->IsColorBomb()) UpdateDetection(*a, false);
                if (!b->IsBomb() && !a->IsColorBomb()) UpdateDetection(*b, false);
                Seams().CreateBooster(*this, *a, *b);
            } else {
                Seams().UpdateDetection(*this, m2);
                Seams().UpdateDetection(*this, m1);
            }
            CollectGrid(*a);
            CollectGrid(*b);
        });
    }
    // Reached by both branches, so a pair of bombs costs one step just like an ordinary swap.
    Seams().UseStep();
    StartPlay();
}

void BoardSprite::Swap(BaseGrid& grid1, BaseGrid& grid2, std::function<void()> callback) {
    BaseElement* e1 = grid1.Element.get();
    BaseElement* e2 = grid2.Element.get();
    // The cells own their new pieces from here on, before any picture has moved; code that runs
    // during the tween already sees the exchanged board.
    grid2.UpdateElement(e1, false);
    grid1.UpdateElement(e2, false);
    // Without a tween manager the pieces are put under their new cells at once and the callback
    // runs before Swap returns.
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) {
        if (e1) e1->transform().SetParent(&grid2.transform(), false);
        if (e2) e2->transform().SetParent(&grid1.transform(), false);
        if (callback) callback();
        return;
    }
    engine::SequenceHandle sequence = tweens->CreateSequence();
    auto send = [&](BaseElement& piece, BaseGrid& from, BaseGrid& to, int order, float peak, bool first) {
        // Finishes tweens still running on the piece, so they do not pull against the new move.
        tweens->CompleteTarget(piece.gameObject().instanceId());
        piece.UpdateLayer(order);
        piece.transform().SetParent(&to.transform(), true);
        if (first) {
            sequence.Append(engine::LocalMove(piece.transform(), {0, 0, 0}, 0.26f));
        } else {
            sequence.Join(engine::LocalMove(piece.transform(), {0, 0, 0}, 0.26f));
        }
        sequence.Join(Pulse(*tweens, piece.transform(), peak, 0.13f));
        from.AppendAnimation(AnimationStyle::ProhibitMatchable, kSwapMark);
    };
    if (e1) send(*e1, grid1, grid2, ConstHelper::SwapOrderLayer_Top, 1.2f, true);
    // When `grid1` was empty this piece opens the sequence itself; otherwise it joins the first,
    // so that both travel during the same 0.26.
    if (e2) send(*e2, grid2, grid1, ConstHelper::SwapOrderLayer_Down, 0.8f, !e1);
    const float length = float(sequence.Duration());
    if (e1) Seams().PlayEffect(kSwapEffect, e1->transform(), ConstHelper::EffectOrderLayer, length);
    if (e2) Seams().PlayEffect(kSwapEffect, e2->transform(), ConstHelper::EffectOrderLayer, length);
    engine::Handle<BaseGrid> h1(&grid1), h2(&grid2);
    sequence.OnComplete([h1, h2, callback = std::move(callback)] {
        // The marks come off before the callback, so the detection started there does not meet the
        // swap's own mark.
        if (auto* a = h1.get()) a->DeleteAnimation(AnimationStyle::ProhibitMatchable, kSwapMark);
        if (auto* b = h2.get()) b->DeleteAnimation(AnimationStyle::ProhibitMatchable, kSwapMark);
        if (callback) callback();
    });
}

void BoardSprite::SwapFaild(BaseGrid& grid1, BaseGrid& grid2) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // The elements never change cells in a failed swap, so without tweens there is nothing to put
    // back.
    if (!tweens) return;
    // One piece goes out and comes back; `out` and `back` are its order and pulse on each leg.
    auto tryOut = [&](BaseGrid& own, BaseGrid& other, int outOrder, float outPeak, int backOrder,
                      float backPeak, bool sounds) {
        BaseElement* piece = own.Element.get();
        if (!piece) return;
        piece->UpdateLayer(outOrder);
        piece->AppendAnimation(AnimationStyle::ProhibitMatchable, kSwapErrorMark);
        // The piece remains a child of its own cell, so the goal is expressed in that cell's space
        // and the way back is simply to zero.
        const engine::Vec3 there = own.transform().InverseTransformPoint(other.transform().position());
        engine::Handle<BaseElement> hp(piece);
        engine::Handle<BaseGrid> hown(&own);
        engine::SequenceHandle sequence = tweens->CreateSequence();
        sequence.Append(engine::LocalMove(piece->transform(), there, 0.2f));
        sequence.Join(Pulse(*tweens, piece->transform(), outPeak, 0.1f));
        // At the turning point the draw order flips: the piece that went out on top returns
        // underneath, and the other way round.
        sequence.AppendCallback([this, hp, backOrder, sounds] {
            if (sounds) PlaySound("swap_faild.wav");
            if (auto* p = hp.get()) p->UpdateLayer(backOrder);
        });
        sequence.Append(engine::LocalMove(piece->transform(), {0, 0, 0}, 0.2f));
        sequence.Join(Pulse(*tweens, piece->transform(), backPeak, 0.1f));
        Seams().PlayEffect(kSwapEffect, piece->transform(), ConstHelper::EffectOrderLayer,
                           float(sequence.Duration()));
        sequence.OnComplete([this, hp, hown] {
            if (auto* p = hp.get()) p->DeleteAnimation(AnimationStyle::ProhibitMatchable, kSwapErrorMark);
            // The cell is scanned again because its piece could not be matched while marked; a
            // color bomb is left out.
            BaseGrid* cell = hown.get();
            if (cell && !cell->IsColorBomb()) UpdateDetection(*cell, true);
        });
    };
    // Just one of the two pieces carries the failure sound. It falls to the second when the first
    // cell is empty, as `tryOut` returns early there.
    const bool firstHasPiece = bool(grid1.Element);
    tryOut(grid1, grid2, ConstHelper::SwapOrderLayer_Top, 1.2f, ConstHelper::SwapOrderLayer_Down, 0.8f, true);
    tryOut(grid2, grid1, ConstHelper::SwapOrderLayer_Down, 0.8f, ConstHelper::SwapOrderLayer_Top, 1.2f,
           !firstHasPiece);
}

void BoardSprite::SwapError(BaseGrid& grid1, BaseGrid& grid2) {
    BaseElement* piece = grid1.Element.get();
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!piece || !tweens) return;
    // `v` is the full way to the other cell. With a neighbour at 1.0 the piece goes to 0.04, back
    // past its place to -0.05, then to 0, in 0.4 altogether. Only the first cell's piece moves.
    const engine::Vec3 v = grid1.transform().InverseTransformPoint(grid2.transform().position());
    engine::SequenceHandle sequence = tweens->CreateSequence();
    sequence.Append(engine::LocalMove(piece->transform(), v * 0.04f, 0.1f));
    sequence.Append(engine::LocalMove(piece->transform(), v * -0.05f, 0.2f));
    sequence.Append(engine::LocalMove(piece->transform(), {0, 0, 0}, 0.1f));
    Seams().PlayEffect(kSwapEffect, piece->transform(), ConstHelper::EffectOrderLayer,
                       float(sequence.Duration()));
}

// Needs dragable cells and no lock between them, but no match, and uses no step. True means the
// swap was carried out or begun; the pieces may still be on their way.
bool BoardSprite::ForceSwap(BaseGrid* grid1, BaseGrid* grid2) {
    if (!IsForceSwapEnable(grid1, grid2)) return false;
    StartPlay();
    StopSubscriptionHint();
    engine::Handle<BaseGrid> h1(grid1), h2(grid2);
    Swap(*grid1, *grid2, [this, h1, h2] {
        BaseGrid* a = h1.get();
        BaseGrid* b = h2.get();
        // Each cell is tested by itself, so if one is destroyed during the move the other is still
        // detected and collected.
        if (a) UpdateDetection(*a, true);
        if (b) UpdateDetection(*b, true);
        if (a) CollectGrid(*a);
        if (b) CollectGrid(*b);
    });
    return true;
}

}  // namespace kestova
