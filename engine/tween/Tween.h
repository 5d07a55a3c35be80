// One timed animation node: a value tween, or (as the base of Sequence) a timeline of nested nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Tween {
public:
    Tween(uint64_t serial, float duration, Ease ease);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Asked on every update of every tween, so a flag rather than a virtual call.
    bool isSequence() const { return sequence_; }
    uint64_t serial() const { return serial_; }

    // Settings.
    float delay() const { return static_cast<float>(delay_); }
    int loops() const { return loops_; }  // -1 loops forever, restarting each pass
    void SetDelay(float seconds);
    void SetLoops(int loops);
    Ease ease = Ease::Linear;
    TweenId id;
    TweenTarget target;
    UpdateType updateType = UpdateType::Scaled;
    std::function<void()> onStart, onUpdate, onComplete, onKill;

    // Length of one pass, without delay or loops. A sequence works its length out again only after
    // something placed in it changed.
    double PassDuration() const {
        if (!lengthKnown_) {
            duration_ = Length();
            lengthKnown_ = true;
        }
        return duration_;
    }
    // Delay plus every pass; infinite for endless loops.
    double Span() const;

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    bool nested() const { return parent_ != nullptr; }
    // The sequence that now owns this tween; it hears of every change to this tween's span.
    void SetParent(Tween& parent) { parent_ = &parent; }

    // Moves forward to local time t (seconds since placement, delay included). Returns true once finished.
    // A tween still in its delay, or inside its first pass, where nearly every tween is on nearly every
    // update, moves here, inline in the manager's loop; everything else goes out of line.
    bool MoveTo(double t) {
        // Waiting changes nothing; a steady tween is neither finished nor killed.
        if (t + kTimeEpsilon < delay_) return finished_ || killed_;
        if (steady_) {
            const double local = t - delay_;
            if (InFirstPass(local)) return sequence_ ? StepSequencePass(local) : StepFirstPass(local);
        }
        return MoveToSlow(t);
    }
    // Jumps to the end of the current pass, running what the pass still owes, then finishes.
    void CompleteNow();
    // Stops the tween for good; notify runs the kill callbacks (not wanted on target death).
    virtual void MarkKilled(bool notify);
    bool killed() const { return killed_; }
    // Rewinds to the start for a restarting parent; start values stay captured.
    void Rewind();
    // For the manager's pool of records: Release lets go of the action, target and callbacks of a removed
    // tween when it would have been freed; Reuse makes a released record new again.
    virtual void Release();
    void Reuse(uint64_t serial, float duration, Ease ease);
    // Where the manager puts the action: a tween is made and reused without one.
    ActionSlot& actionSlot() { return action_; }

    // Top-level bookkeeping for the manager.
    double elapsed = 0;
    bool removed = false;

protected:
    // Frame deltas are floats summed in doubles; this keeps 27 steps of 1/60 s from missing a 0.45 s end.
    static constexpr double kTimeEpsilon = 1e-6;
    // For Sequence: its records are the same kind as the manager pools them.
    struct SequenceKind {};
    Tween(SequenceKind, uint64_t serial);
    // The pass length of a sequence, worked out from what it holds; called when it is not known.
    virtual double Length() const { return duration_; }
    // What was placed changed: the length is worked out again when next asked.
    void ForgetLength() {
        lengthKnown_ = false;
        steady_ = false;
    }

    // Plays the current pass up to passTime; atEnd means the pass is over.
    virtual void ApplyPass(double passTime, bool atEnd);
    virtual void StartPasses() {}
    // Resets whatever one pass consumed, before the next pass starts.
    virtual void RestartPass() {}
    // A nested tween's delay, loops or length changed.
    virtual void ChildSpanChanged() {}
    // Tells the owning sequence, whose length may follow this tween's span.
    void SpanChanged() {
        if (parent_) parent_->ChildSpanChanged();
    }

private:
    // The quotient (local + epsilon) / pass is in [0, 1) exactly when this holds, and a compare costs
    // far less than the division. Only for a steady tween, whose pass length is known.
    bool InFirstPass(double local) const {
        const double reach = local + kTimeEpsilon;
        return reach >= 0 && reach < duration_;
    }
    // A plain tween's pass is its duration, above zero once steady, so its step is ApplyPass's without
    // the call and the checks.
    bool StepFirstPass(double local) {
        if (TweenAction* action = action_.get()) {
            action->Apply(EaseValue(ease, static_cast<float>(local / duration_)));
        }
        if (!killed_ && onUpdate) onUpdate();
        return killed_;
    }
    // A steady sequence's step inside its first pass.
    bool StepSequencePass(double local) {
        ApplyPass(local, false);
        if (!killed_ && onUpdate) onUpdate();
        return killed_;
    }
    // MoveTo once the delay is over, for all but the steps above.
    bool MoveToSlow(double t);
    void StartIfNeeded();
    // MoveTo past the first pass, or with a zero-length or endless one.
    bool MoveAcross(double pass, double local);
    void Finish();

    uint64_t serial_;
    mutable double duration_;
    mutable bool lengthKnown_ = true;
    bool sequence_ = false;
    ActionSlot action_;
    Tween* parent_ = nullptr;
    // Set from a float, held as a double: every update measures it against double time.
    double delay_ = 0;
    int loops_ = 1;
    bool started_ = false;
    bool finished_ = false;
    bool killed_ = false;
    // Started, neither finished nor killed, with one or more passes of a known length above zero: what
    // MoveTo checks first, noted once. Whatever ends one of them clears it.
    bool steady_ = false;
    int64_t pass_ = 0;
};

}  // namespace engine
