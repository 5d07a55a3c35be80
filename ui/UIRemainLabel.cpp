#include "ui/UIRemainLabel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"

namespace kestova {
namespace {

std::string Two(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

}  // namespace

std::string UIRemainLabel::Format(engine::TimeSpan remaining) {
    if (remaining.ticks < 0) remaining = {};
    // To the nearest second: a tick lands a frame after its second, and 88.98 s left still reads 01:29.
    remaining = engine::TimeSpan::FromSeconds(std::round(remaining.TotalSeconds()));
    if (remaining.Days() >= 1) {
        auto table = LocalizationHelper::Get("NormalRegions");
        const std::string format = table ? table->GetString("ui_days") : std::string("ui_days");
        return LocalizationHelper::Format(format, {std::to_string(remaining.Days() + 1)});
    }
    if (remaining.Hours() == 0) return Two(remaining.Minutes()) + ":" + Two(remaining.Seconds());
    return Two(remaining.Hours()) + ":" + Two(remaining.Minutes()) + ":" + Two(remaining.Seconds());
}

void UIRemainLabel::Show(const std::string& text) {
    if (auto* t = gameObject().GetComponent<engine::ui::Text>()) t->SetText(text);
}

void UIRemainLabel::Stop() {
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world()))
        tweens->Kill(engine::TweenId(int64_t(instanceId())));
    ++countdown_;
}

void UIRemainLabel::OnDestroy() {
    // Its ticks target this label and go with it; only the count is left to close.
    ++countdown_;
}

void UIRemainLabel::SetString(const std::string& content) {
    Stop();
    Show(content);
}

RemainLabelTarget UIRemainLabel::Target() {
    engine::Handle<UIRemainLabel> self(*this);
    RemainLabelTarget target;
    target.countDown = [self](engine::TimeSpan left, std::function<void()> done) {
        if (UIRemainLabel* label = self.get()) label->SetString(left, std::move(done));
    };
    target.fixed = [self](const std::string& text) {
        if (UIRemainLabel* label = self.get()) label->SetString(text);
    };
    return target;
}

void UIRemainLabel::SetString(engine::TimeSpan span, std::function<void()> action) {
    const engine::DateTime end = world().clock().Now() + span;
    Show(Format(end - world().clock().Now()));
    Stop();
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (tweens == nullptr) return;
    const uint64_t mine = countdown_;
    // A span the server already ran out ends at the first tick, whatever the clock says then.
    const bool over = span.ticks <= 0;
    engine::Handle<UIRemainLabel> self(*this);
    engine::SequenceHandle tick = tweens->CreateSequence();
    tick.SetId(engine::TweenId(int64_t(instanceId()))).SetTarget(engine::TargetOf(*this));
    tick.AppendInterval(1.0f);
    tick.AppendCallback([self, end, mine, action, over] {
        UIRemainLabel* label = self.get();
        if (label == nullptr || label->countdown_ != mine) return;
        const engine::TimeSpan left = end - label->world().clock().Now();
        label->Show(Format(left));
        if (over || left.ticks < 0) {
            // Ends here; the done action may start a new countdown on this label, which must keep ticking.
            label->Stop();
            if (action) action();
        }
    });
    tick.SetLoops(-1);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIRemainLabel);

}  // namespace kestova
