// Simulated local-notification provider: records what the game schedules so tests and tools can read it.
// The desktop shows nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"

namespace engine {

struct ScheduledNotification {
    std::string title;
    std::string text;
    DateTime fireTimeUtc;
    std::string smallIcon;
    Color smallIconTint;
};

class LocalNotifications {
public:
    explicit LocalNotifications(const Clock& clock) : clock_(clock) {}

    // Fires `delay` after now on the clock; a negative delay schedules nothing and returns false.
    bool Schedule(const std::string& title, const std::string& text, TimeSpan delay);
    void CancelAll() { scheduled_.clear(); }
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }

    // Whether the player lets the game post notifications; a tester can turn it off.
    bool AreEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // The system page of this application's notification settings.
    void OpenSettings() { ++settingsOpened_; }
    int settingsOpenedCount() const { return settingsOpened_; }

private:
    const Clock& clock_;
    std::vector<ScheduledNotification> scheduled_;
    bool enabled_ = true;
    int settingsOpened_ = 0;
};

}  // namespace engine
