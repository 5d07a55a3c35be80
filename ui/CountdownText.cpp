/*
 * Shows either a running countdown or fixed text in the object's Text, and CountDown and Fixed
 * each replace what the other set. While counting, Update redraws the time left and calls the
 * callback once when the end is reached.
 */
#include "ui/CountdownText.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"
#include "framework/LocalizationHelper.h"

namespace kestova {

engine::ui::Text& CountdownText::text() {
    if (auto* t = gameObject().GetComponent<engine::ui::Text>()) return *t;
    return gameObject().AddComponent<engine::ui::Text>();
}

void CountdownText::CountDown(engine::TimeSpan left, std::function<void()> done) {
    counting_ = true;
    // The end is kept as a point in world time, so uneven frames add no drift.
    end_ = world().time().time + left.TotalSeconds();
    done_ = std::move(done);
    Show();
}

void CountdownText::Fixed(const std::string& value) {
    counting_ = false;
    done_ = nullptr;
    text().SetText(value);
}

RemainLabelTarget CountdownText::Target() {
    // The target may outlive this label, so its functions hold a handle and do nothing once the
    // label is gone.
    engine::Handle<CountdownText> self(this);
    RemainLabelTarget target;
    target.countDown = [self](engine::TimeSpan left, std::function<void()> done) {
        if (self) self->CountDown(left, std::move(done));
    };
    target.fixed = [self](const std::string& value) {
        if (self) self->Fixed(value);
    };
    return target;
}

void CountdownText::Show() {
    // Clamped and rounded up: 0.2 seconds left shows as 1, and zero appears only at the end.
    const double left = std::max(0.0, end_ - world().time().time);
    text().SetText(TimeSpanExrensions::ToFormatString(engine::TimeSpan::FromSeconds(std::ceil(left)),
                                                      LocalizationHelper::Get("NormalRegions")->GetString("ui_days", "{0}d")));
}

void CountdownText::Update() {
    if (!counting_) return;
    Show();
    if (world().time().time < end_) return;
    counting_ = false;
    // Moved out before the call, since the callback may start a new countdown whose own callback
    // must not be cleared afterwards.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

}  // namespace kestova
