/*
 * Steps one node along its own timeline: the delay, then the passes, then the finish. The owner
 * hands in growing local times; the header moves steady tweens inline, and the rest come through
 * MoveToSlow, which starts the node once and hands zero-length, endless and later passes to
 * MoveAcross. Callbacks may kill the node while it runs, so killed_ is read again after the calls
 * that can run them.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Tween::Tween(uint64_t serial, float duration, Ease easeValue)
    : ease(easeValue), serial_(serial), duration_(duration > 0 ? duration : 0) {}

Tween::Tween(SequenceKind, uint64_t serial) : Tween(serial, 0, Ease::Linear) {
    sequence_ = true;
}

// A delay of 0.5 with three passes of 2 s gives 6.5.
double Tween::Span() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return delay_ + PassDuration() * loops_;
}

void Tween::SetDelay(float seconds) {
    delay_ = seconds;
    SpanChanged();
}

void Tween::SetLoops(int loops) {
    loops_ = loops;
    // The new count may be endless, so MoveToSlow has to judge again whether the inline path still
    // fits.
    steady_ = false;
    SpanChanged();
}

void Tween::StartIfNeeded() {
    if (started_) return;
    // Set before any callback, so a call that comes back here cannot start the tween twice.
    started_ = true;
    if (TweenAction* action = action_.get()) action->Start();
    StartPasses();
    if (onStart) onStart();
}

void Tween::ApplyPass(double passTime, bool atEnd) {
    TweenAction* action = action_.get();
    if (!action) return;
    const double pass = PassDuration();
    // The end is exactly 1, free of rounding, and a zero-length pass is never divided by.
    const float t = atEnd || pass <= 0 ? 1.f : static_cast<float>(passTime / pass);
    action->Apply(EaseValue(ease, t));
}

void Tween::Finish() {
    if (killed_) return;
    // Set before onComplete, so completing the tween again from that callback does nothing.
    finished_ = true;
    steady_ = false;
    if (onComplete) onComplete();
}

bool Tween::MoveToSlow(double t) {
    if (!steady_) {
        if (finished_ || killed_) return true;
        StartIfNeeded();
        if (killed_) return true;
        const double pass = PassDuration();
        // Endless tweens never become steady, so each of their updates takes this way.
        if (!(pass > kTimeEpsilon && loops_ >= 1)) return MoveAcross(pass, t - delay_);
        steady_ = !finished_;
    }
    const double local = t - delay_;
    if (InFirstPass(local)) return sequence_ ? StepSequencePass(local) : StepFirstPass(local);
    return MoveAcross(duration_, local);
}

bool Tween::MoveAcross(double pass, double local) {
    if (pass <= kTimeEpsilon) {
        // A zero-length pass ends on the update that reaches it; endless ones run one pass per update.
        ApplyPass(0, true);
        if (!killed_ && onUpdate) onUpdate();
        if (loops_ < 0) {
            RestartPass();
            return false;
        }
        Finish();
        return true;
    }
    // Passes reached; the quotient is almost never negative, and truncation is floor above zero.
    const double passes = (local + kTimeEpsilon) / pass;
    // With passes of 0.5 s and local 1.2, two passes are behind and 0.2 s of the third is played.
    // With only two loops the tween is over and ends on its last pass.
    const auto reached = static_cast<int64_t>(passes >= 0 ? passes : std::floor(passes));
    const bool over = loops_ >= 0 && reached >= loops_;
    const int64_t target = over ? loops_ - 1 : reached;
    if (!isSequence()) pass_ = std::max(pass_, target);
    // Sequences play every pass they cross so their callbacks fire once per pass.
    while (pass_ < target && !killed_) {
        ApplyPass(pass, true);
        RestartPass();
        ++pass_;
    }
    if (over) {
        ApplyPass(pass, true);
        if (!killed_ && onUpdate) onUpdate();
        Finish();
        return true;
    }
    ApplyPass(local - static_cast<double>(reached) * pass, false);
    if (!killed_ && onUpdate) onUpdate();
    return killed_;
}

void Tween::CompleteNow() {
    // Loops still left are skipped, which also lets an endless tween complete.
    if (finished_ || killed_) return;
    StartIfNeeded();
    if (!killed_) ApplyPass(PassDuration(), true);
    if (!killed_ && onUpdate) onUpdate();
    Finish();
}

void Tween::MarkKilled(bool notify) {
    if (killed_) return;
    killed_ = true;
    steady_ = false;
    if (notify && onKill) onKill();
}

void Tween::Rewind() {
    // started_ stays set, so a replay neither calls onStart again nor reads new start values.
    finished_ = false;
    steady_ = false;
    pass_ = 0;
    RestartPass();
}

void Tween::Release() {
    // Last declared first, as the destructor would.
    onKill = nullptr;
    onComplete = nullptr;
    onUpdate = nullptr;
    onStart = nullptr;
    target = {};
    id = {};
    action_.Reset();
}

void Tween::Reuse(uint64_t serial, float duration, Ease easeValue) {
    // Pooled records were released when they were retired; a second release would find nothing to free.
    delay_ = 0;
    loops_ = 1;
    ease = easeValue;
    updateType = UpdateType::Scaled;
    elapsed = 0;
    removed = false;
    serial_ = serial;
    duration_ = duration > 0 ? duration : 0;
    lengthKnown_ = true;
    action_.Reset();
    parent_ = nullptr;
    started_ = finished_ = killed_ = steady_ = false;
    pass_ = 0;
}

}  // namespace engine
