/*
 * Keeps items sorted by start time and plays them as one tween. Tweens and callbacks enter through
 * Place, while intervals only move times. ApplyPass carries time_ forward, running callbacks and
 * moving children as they fall due, and RestartPass resets that progress for another pass.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

namespace engine {

Sequence::Sequence(uint64_t serial) : Tween(SequenceKind{}, serial) {}

void Sequence::Reuse(uint64_t serial) {
    // The items are not cleared here; Release and TakeChildren are what empty them.
    Tween::Reuse(serial, 0, Ease::Linear);
    open_ = 0;
    intervalEnd_ = lastStart_ = time_ = 0;
}

// The latest end wins: an interval ending at 2 and a tween of span 3 starting at 1 give 4. A
// callback counts as zero long.
double Sequence::Length() const {
    double length = intervalEnd_;
    for (const Item& item : items_) {
        length = std::max(length, item.start + (item.tween ? item.tween->Span() : 0.0));
    }
    return length;
}

void Sequence::LengthChanged() {
    ForgetLength();
    SpanChanged();
}

void Sequence::ChildSpanChanged() {
    LengthChanged();
}

void Sequence::Place(double at, Item item) {
    at = std::max(0.0, at);
    item.start = at;
    if (item.tween) item.tween->SetParent(*this);
    // The search lands behind items with an equal start, so callbacks placed at one time run in
    // the order they were added.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](double t, const Item& other) { return t < other.start; });
    items_.insert(pos, std::move(item));
    LengthChanged();
}

void Sequence::Append(std::unique_ptr<Tween> tween) {
    // Read before placing, since the new item lengthens the pass, and kept for a later Join.
    lastStart_ = PassDuration();
    Place(lastStart_, Item{.tween = std::move(tween)});
}

void Sequence::Join(std::unique_ptr<Tween> tween) {
    Place(lastStart_, Item{.tween = std::move(tween)});
}

void Sequence::Insert(double at, std::unique_ptr<Tween> tween) {
    Place(at, Item{.tween = std::move(tween)});
}

void Sequence::AppendInterval(double seconds) {
    intervalEnd_ = PassDuration() + std::max(0.0, seconds);
    LengthChanged();
}

void Sequence::PrependInterval(double seconds) {
    seconds = std::max(0.0, seconds);
    // Shifting all starts equally keeps the items sorted; lastStart_ moves along so that Join
    // still lines up.
    for (Item& item : items_) item.start += seconds;
    intervalEnd_ += seconds;
    lastStart_ += seconds;
    LengthChanged();
}

void Sequence::AppendCallback(std::function<void()> callback) {
    Place(PassDuration(), Item{.callback = std::move(callback)});
}

void Sequence::InsertCallback(double at, std::function<void()> callback) {
    Place(at, Item{.callback = std::move(callback)});
}

void Sequence::ApplyPass(double passTime, bool atEnd) {
    const double pass = PassDuration();
    double t = pass;
    // With a pass of 4 and an in-quad ease, passTime 1 gives 0.0625 * 4 = 0.25. A pass of zero
    // length skips the division.
    if (!atEnd && pass > 0) t = EaseValue(ease, static_cast<float>(passTime / pass)) * pass;
    // Eases that dip backwards hold the timeline instead of replaying items.
    time_ = std::max(time_, t);
    // Nothing can be placed once the sequence has started, so the items stay where they are while
    // callbacks run.
    Item* const first = items_.data();
    Item* const last = first + items_.size();
    // open_ moves past leading done items only; those finished behind a longer tween are skipped
    // by their flag.
    for (Item* item = first + open_; item != last; ++item) {
        if (killed()) return;
        if (item->done) {
            // The items before open_ are done: the next pass step starts after them.
            if (item == first + open_) ++open_;
            continue;
        }
        // Items are sorted, so the first one not yet due ends the step.
        if (time_ + kTimeEpsilon < item->start) break;
        if (!item->tween) {
            // Set before the call, so the item already counts as done while its callback runs.
            item->done = true;
            if (item->callback) item->callback();
            continue;
        }
        Tween& child = *item->tween;
        if (child.target.IsSet() && !child.target.Alive()) {
            // The child's object is gone: it stays silent, the rest of the timeline plays on.
            item->done = true;
            continue;
        }
        // At the end a child gets its full span, so rounding in the subtraction cannot leave it
        // short.
        if (child.MoveTo(atEnd ? child.Span() : time_ - item->start)) item->done = true;
    }
}

void Sequence::RestartPass() {
    time_ = 0;
    open_ = 0;
    for (Item& item : items_) {
        item.done = false;
        if (item.tween) item.tween->Rewind();
    }
}

void Sequence::MarkKilled(bool notify) {
    if (killed()) return;
    Tween::MarkKilled(notify);
    for (Item& item : items_) {
        if (item.tween) item.tween->MarkKilled(notify);
    }
}

void Sequence::Release() {
    items_.clear();
    Tween::Release();
}

void Sequence::TakeChildren(std::vector<std::unique_ptr<Tween>>& out) {
    for (Item& item : items_) {
        if (item.tween) out.push_back(std::move(item.tween));
    }
    items_.clear();
}

void Sequence::ForEachChild(const std::function<void(Tween&)>& visit) const {
    for (const Item& item : items_) {
        if (item.tween) visit(*item.tween);
    }
}

}  // namespace engine
