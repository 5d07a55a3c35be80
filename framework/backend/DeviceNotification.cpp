/*
 * Forwards each call to the one LocalNotifications object that the singleton owns. The constructor
 * dereferences World::Current() for its clock, so a world must exist by then. Exceptions from the
 * two settings calls are logged and go no further, while those from scheduling and cancelling
 * reach the caller.
 */
#include "framework/backend/DeviceNotification.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kestova {

DeviceNotification::DeviceNotification()
    : provider_(std::make_unique<engine::LocalNotifications>(engine::World::Current()->clock())) {}

void DeviceNotification::NotificationMessage(const std::string& title, const std::string& message,
                                             engine::TimeSpan delay) {
    // A zero delay passes and is scheduled.
    if (delay < engine::TimeSpan{}) return;
    Get().provider().Schedule(title, message, delay);
}

void DeviceNotification::CleanNotification() {
    Get().provider().CancelAll();
}

bool DeviceNotification::IsNotificationsEnabled() {
    try {
        return Get().provider().AreEnabled();
    } catch (const std::exception& error) {
        engine::LogWarning(std::string("notification settings unknown: ") + error.what());
        return true;
    }
}

void DeviceNotification::RegisterForNotifications() {
    try {
        Get().provider().OpenSettings();
    } catch (const std::exception& error) {
        engine::LogWarning(std::string("notification settings not opened: ") + error.what());
    }
}

}  // namespace kestova
