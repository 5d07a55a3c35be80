#include "board/engine/LocalLegs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace kestova {
namespace {

// The tween library's slack on every time compare.
constexpr double kTimeEpsilon = 1e-6;

// The library's timeline keeps its times in doubles, while an action hears a float share of its tween:
// so the action reads the time its record is moved to, and works each move out as the timeline and
// its nested moves would.
class LegsAction : public engine::TweenAction {
public:
    static constexpr std::size_t kMaxLegs = 3;

    LegsAction(engine::GameObject& piece, std::span<const LocalLeg> legs, engine::Ease ease,
               std::function<void()> done)
        : piece_(piece), ease_(ease), count_(std::min(legs.size(), kMaxLegs)), done_(std::move(done)) {
        double at = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            Leg& leg = legs_[i];
            leg.end = legs[i].target;
            leg.seconds = Seconds(legs[i]);
            leg.start = at;
            at += leg.seconds;
        }
        length_ = at;
    }

    // A move's length as the library keeps it.
    static double Seconds(const LocalLeg& leg) { return leg.seconds > 0 ? double(leg.seconds) : 0.0; }
    static double Length(std::span<const LocalLeg> legs) {
        double at = 0;
        for (std::size_t i = 0; i < std::min(legs.size(), kMaxLegs); ++i) at += Seconds(legs[i]);
        return at;
    }

    void Bind(const engine::Tween& record) { record_ = &record; }

    // `share` reaches 1 only at the tween's end, or when it is completed at once.
    void Apply(float share) override {
        if (!record_ || over_) return;
        const double t = record_->elapsed;
        const bool atEnd = share >= 1.f || !(length_ > kTimeEpsilon) || t + kTimeEpsilon >= length_;
        double reached = length_;
        if (!atEnd && length_ > 0)
            reached = double(engine::EaseValue(engine::Ease::Linear, float(t / length_))) * length_;
        time_ = std::max(time_, reached);
        for (std::size_t i = open_; i < count_; ++i) {
            Leg& leg = legs_[i];
            if (!leg.done) {
                if (time_ + kTimeEpsilon < leg.start) break;
                engine::GameObject* piece = piece_.get();
                // A move whose piece is gone stays silent, and the rest play on.
                if (!piece || Play(leg, piece->transform(), atEnd ? leg.seconds : time_ - leg.start))
                    leg.done = true;
            }
            // The legs before open_ are done: the next update starts after them.
            if (leg.done && i == open_) ++open_;
        }
        if (!atEnd) return;
        // Where the timeline's completion would run: right after its last pass.
        over_ = true;
        if (done_) std::exchange(done_, {})();
    }

private:
    struct Leg {
        engine::Vec3 end;
        engine::Vec3 from;
        double start = 0;
        double seconds = 0;
        bool started = false;
        bool done = false;
    };

    // One nested move brought to `local` seconds; true once it has ended.
    bool Play(Leg& leg, engine::Transform& transform, double local) {
        if (local + kTimeEpsilon < 0) return false;
        if (!leg.started) {
            leg.started = true;
            leg.from = transform.localPosition();
        }
        const double reach = local + kTimeEpsilon;
        const bool inside = leg.seconds > kTimeEpsilon && reach >= 0 && reach < leg.seconds;
        const float share = inside ? float(local / leg.seconds) : 1.f;
        transform.SetLocalPosition(engine::Lerp(leg.from, leg.end, engine::EaseValue(ease_, share)));
        return !inside;
    }

    engine::Handle<engine::GameObject> piece_;
    engine::Ease ease_;
    std::size_t count_;
    std::function<void()> done_;
    std::array<Leg, kMaxLegs> legs_{};
    double length_ = 0;
    double time_ = 0;
    std::size_t open_ = 0;
    bool over_ = false;
    const engine::Tween* record_ = nullptr;
};

static_assert(sizeof(LegsAction) <= engine::ActionSlot::kInlineSize,
              "a landing is made for every falling piece and should live in the tween's pooled record");

}  // namespace

void PlayLocalLegs(engine::TweenManager& tweens, engine::Transform& piece, std::span<const LocalLeg> legs,
                   engine::Ease ease, std::function<void()> done) {
    // The tween lasts at least as long as the timeline, whose end the action works out itself.
    const double length = LegsAction::Length(legs);
    float seconds = float(length);
    if (double(seconds) < length) seconds = std::nextafter(seconds, std::numeric_limits<float>::infinity());
    const engine::TweenHandle made =
        tweens.Emplace<LegsAction>(seconds, piece.gameObject(), legs, ease, std::move(done));
    // The record was made just now: one look-up serves both its ease and the action's binding.
    if (engine::Tween* record = tweens.Find(made.serial())) {
        record->ease = engine::Ease::Linear;
        static_cast<LegsAction*>(record->actionSlot().get())->Bind(*record);
    }
}

}  // namespace kestova
