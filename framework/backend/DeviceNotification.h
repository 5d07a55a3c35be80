// The thin layer over the system's local notifications: post after a delay, cancel all, settings page.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/platform/LocalNotifications.h"
#include "framework/SingletonClass.h"

namespace kestova {

class DeviceNotification : public SingletonClass<DeviceNotification> {
public:
    DeviceNotification();

    // A negative delay schedules nothing.
    static void NotificationMessage(const std::string& title, const std::string& message,
                                    engine::TimeSpan delay);
    static void CleanNotification();
    // True when the system cannot tell.
    static bool IsNotificationsEnabled();
    static void RegisterForNotifications();
    static void UnregisterForRemoteNotifications() {}

    engine::LocalNotifications& provider() { return *provider_; }

private:
    std::unique_ptr<engine::LocalNotifications> provider_;
};

}  // namespace kestova
