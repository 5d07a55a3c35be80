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
    Tween(uint64_t serial, float duration, std::unique_ptr<TweenAction> action, Ease ease);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    virtual bool isSequence() const { return false; }
    uint64_t serial() const { return serial_; }

    // Settings.
    float delay() const { return delay_; }
    int loops() const { return loops_; }  // -1 loops forever, restarting each pass
    void SetDelay(float seconds);
    void SetLoops(int loops);
    Ease ease = Ease::Linear;
    TweenId id;
    TweenTarget target;
    UpdateType updateType = UpdateType::Scaled;
    std::function<void()> onStart, onUpdate, onComplete, onKill;

    // Length of one pass, without delay or loops.
    virtual double PassDuration() const { return duration_; }
    // Delay plus every pass; infinite for endless loops.
    double Span() const;

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    bool nested() const { return parent_ != nullptr; }
    // The sequence that now owns this tween; it hears of every change to this tween's span.
    void SetParent(Tween& parent) { parent_ = &parent; }

    // Moves forward to local time t (seconds since placement, delay included). Returns true once finished.
    bool MoveTo(double t);
    // Jumps to the end of the current pass, running what the pass still owes, then finishes.
    void CompleteNow();
    // Stops the tween for good; notify runs the kill callbacks (not wanted on target death).
    virtual void MarkKilled(bool notify);
    bool killed() const { return killed_; }
    // Rewinds to the start for a restarting parent; start values stay captured.
    void Rewind();
    // For the manager's pool of records: Release lets go of the action, target and callbacks of a removed
    // tween when it would have been freed; Reuse makes the record new again.
    virtual void Release();
    void Reuse(uint64_t serial, float duration, std::unique_ptr<TweenAction> action, Ease ease);

    // Top-level bookkeeping for the manager.
    double elapsed = 0;
    bool removed = false;

protected:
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
    void StartIfNeeded();
    void Finish();

    uint64_t serial_;
    double duration_;
    std::unique_ptr<TweenAction> action_;
    Tween* parent_ = nullptr;
    float delay_ = 0;
    int loops_ = 1;
    bool started_ = false;
    bool finished_ = false;
    bool killed_ = false;
    int64_t pass_ = 0;
};

}  // namespace engine
