// A tween timeline: nested tweens, sequences, intervals and callbacks placed at times and played as one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    explicit Sequence(uint64_t serial);
    // Makes a pooled record a new, empty sequence.
    void Reuse(uint64_t serial);

    // After everything already placed.
    void Append(std::unique_ptr<Tween> tween);
    // Together with the tween appended last (inserts and callbacks do not count).
    void Join(std::unique_ptr<Tween> tween);
    void Insert(double at, std::unique_ptr<Tween> tween);
    void AppendInterval(double seconds);
    // Shifts everything already placed later by the interval.
    void PrependInterval(double seconds);
    void AppendCallback(std::function<void()> callback);
    void InsertCallback(double at, std::function<void()> callback);

    void MarkKilled(bool notify) override;
    void Release() override;
    void ForEachChild(const std::function<void(Tween&)>& visit) const;
    // Moves the nested tweens out, for the manager to keep their records.
    void TakeChildren(std::vector<std::unique_ptr<Tween>>& out);

protected:
    void ApplyPass(double passTime, bool atEnd) override;
    void RestartPass() override;
    void ChildSpanChanged() override;

private:
    struct Item {
        double start = 0;
        std::unique_ptr<Tween> tween;  // null for a callback
        std::function<void()> callback;
        bool done = false;
    };
    void Place(double at, Item item);
    double Length() const override;
    void LengthChanged();

    std::vector<Item> items_;  // ordered by start time, ties in placement order
    size_t open_ = 0;          // items before it are done for this pass
    double intervalEnd_ = 0;
    double lastStart_ = 0;  // start of the tween appended last
    double time_ = 0;
};

}  // namespace engine
