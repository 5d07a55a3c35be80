// Lives: the booster "booster_life" with a cap, regenerated from an anchor in the saved game when asked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/RemainLabelTarget.h"
#include "engine/core/Clock.h"
#include "framework/GeneralConfigs.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

class ServerHeartHelper : public SingletonBehaviour<ServerHeartHelper> {
public:
    static constexpr const char* kLife = "booster_life";

    bool IsFull() const;
    bool Append() const;
    void Append(int64_t number) const;
    bool Use() const;
    void UpdateNumber() const;
    engine::TimeSpan GetNextHeart() const;
    engine::TimeSpan GetFullHeart() const;
    void UpdateLabel(const RemainLabelTarget& label, std::function<void()> onElapse) const;
    void AppendFull() const;
    bool AppendFree(int32_t minutes) const;

    // Tests and tools replace the shipped settings here.
    void UseConfig(NormalConfig config) { config_ = std::make_shared<NormalConfig>(std::move(config)); }
    // Fills the lives and level sources of the notices.
    static void InstallNotificationSources();

private:
    const NormalConfig& config() const;
    int64_t Count() const;
    // "ticks": absent or unreadable counts as now.
    engine::DateTime Anchor() const;
    void WriteAnchor(engine::DateTime anchor) const;

    mutable std::shared_ptr<NormalConfig> config_;
};

}  // namespace kestova
