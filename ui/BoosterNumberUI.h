// The booster item of reward boxes: icon, count (or the minutes of a timed grant) and title of one grant.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/EconomyConfigs.h"
#include "ui/ButtonConfig.h"

namespace engine {
class Transform;
}

namespace kestova {

class BoosterNumberUI : public engine::Component, public IPrefabUI {
public:
    // Anything but a BoosterConfig is ignored.
    void ReceiveMessage(const std::any& content) override;
    void ReceiveMessage(const BoosterConfig& config);
};

// A store card's or sale offer's slot for one booster, filled only by grants of that booster.
class BangdingBoosterNumberUI : public engine::Component {
public:
    // The template grant, kept as three fields since templates hold flat values.
    std::string booster;
    int64_t number = 0;
    int64_t minute = 0;
    BoosterConfig boosterConfig() const { return {booster, number, minute}; }

    void ReceiveMessage(const BoosterConfig& config);

protected:
    void Awake() override { ReceiveMessage(boosterConfig()); }
};

// The list of boosters a designer pins to a template; nothing reads it.
class PivotBoosterUI : public engine::Component {
public:
    std::vector<std::string> boosters;
};

// Shared by the item views: "number" shows the count, or the minutes of a timed grant.
void ShowGrantNumber(engine::Transform& root, const BoosterConfig& config);
// "icon_<id>_free.png" for a timed grant (falling back to the plain icon when `fallback`), else "icon_<id>.png".
std::string GrantIconName(const BoosterConfig& config, bool fallback);

KESTOVA_DECLARE_COMPONENT(BoosterNumberUI);
KESTOVA_DECLARE_COMPONENT(BangdingBoosterNumberUI);
KESTOVA_DECLARE_COMPONENT(PivotBoosterUI);

}  // namespace kestova
