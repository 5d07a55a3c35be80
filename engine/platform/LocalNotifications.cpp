/*
 * Turns a non-negative delay into a UTC fire time and records the notification, whether or not
 * notifications are enabled.
 */
#include "engine/platform/LocalNotifications.h"

namespace engine {

bool LocalNotifications::Schedule(const std::string& title, const std::string& text, TimeSpan delay) {
    if (delay.ticks < 0) return false;
    scheduled_.push_back(
        {title, text, clock_.UtcNow() + delay, "anp_small_icon", Color{0.0f, 0.6f, 1.0f, 1.0f}});
    return true;
}

}  // namespace engine
