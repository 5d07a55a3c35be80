// Schedules the day reminders and the lives notice when the game goes to the background or quits.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "framework/GeneralConfigs.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

// What scheduling reads from level play and the lives; the owning subsystems install these.
struct NotificationSources {
    std::function<int()> lastPlayLevel;
    // Unlimited lives left; nothing while they are not active.
    std::function<std::optional<engine::TimeSpan>()> freeLivesLeft;
    // Time until lives are full; nothing when they are full.
    std::function<std::optional<engine::TimeSpan>()> untilLivesFull;
};

class NotificationHelper : public SingletonBehaviour<NotificationHelper> {
public:
    void Initialize() { CleanNotification(); }
    void CleanNotification();
    // Saves the game, then schedules (replacing what is pending, so pause then quit posts each once).
    void AppendNotification();

    void UseSources(NotificationSources sources) { sources_ = std::move(sources); }
    void UseConfig(NormalConfig config) { config_ = std::make_shared<NormalConfig>(std::move(config)); }

    // "x1,000 <item name>" for one item, else the big-package text.
    static std::string RewardText(const BoosterPackageConfig& package);

protected:
    void Awake() override;

private:
    const NormalConfig& config();
    void ScheduleDays(const NormalConfig& config, int level);
    void ScheduleLives();

    NotificationSources sources_;
    std::shared_ptr<NormalConfig> config_;
    engine::Subscription pause_;
    engine::Subscription quit_;
};

}  // namespace kestova
