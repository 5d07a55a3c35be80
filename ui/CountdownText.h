// A text that counts a time span down once a second on game time, or shows fixed text.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "framework/DelayBehaviour.h"
#include "ui/RemainLabelTarget.h"

namespace kestova {

class CountdownText : public DelayBehaviour {
public:
    void CountDown(engine::TimeSpan left, std::function<void()> done);
    void Fixed(const std::string& text);
    bool counting() const { return counting_; }
    // This label as the target the lives and inventory fill.
    RemainLabelTarget Target();

protected:
    void Update() override;

private:
    engine::ui::Text& text();
    void Show();

    bool counting_ = false;
    double end_ = 0;
    std::function<void()> done_;
};

KESTOVA_REGISTER_COMPONENT(CountdownText);

}  // namespace kestova
