// What the lives and booster counters need of a countdown label: count a span down, or show fixed text.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Clock.h"

namespace kestova {

struct RemainLabelTarget {
    // Counts `left` down and runs `done` when it elapses.
    std::function<void(engine::TimeSpan left, std::function<void()> done)> countDown;
    // Fixed text; the countdown stops.
    std::function<void(const std::string& text)> fixed;
};

}  // namespace kestova
