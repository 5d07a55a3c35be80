// A countdown label: shows the time left to an end on the device clock, once a second, then runs its action.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "ui/RemainLabelTarget.h"

namespace kestova {

class UIRemainLabel : public engine::Component {
public:
    // Starts a countdown of `span` from now; a new one (or the text form) stops the running one.
    void SetString(engine::TimeSpan span, std::function<void()> action);
    // Shows the text and stops any countdown.
    void SetString(const std::string& content);
    // This label as the target the lives and booster counters fill; safe to call after the label is gone.
    RemainLabelTarget Target();

    // "ui_days" with whole days + 1 from a day on, else mm:ss below an hour, else hh:mm:ss; 00:00 when past.
    static std::string Format(engine::TimeSpan remaining);

protected:
    void OnDestroy() override;

private:
    void Show(const std::string& text);
    void Stop();
    uint64_t countdown_ = 0;  // which countdown the running tick belongs to
};

KESTOVA_DECLARE_COMPONENT(UIRemainLabel);

}  // namespace kestova
