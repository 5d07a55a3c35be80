// What the grants and spending flows need of screens above the economy: the lives popup.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"

namespace kestova {

class BaseScene;
struct BoosterPackageConfig;

class EconomyHooks : public SingletonClass<EconomyHooks> {
public:
    // Starts the lives popup opened from "Scenes/HeartTipScene"; `bought` runs once lives were bought.
    std::function<void(BaseScene& popup, std::function<void()> bought)> startHeartTip;
    // When set, shows the received-items box in place of the toolkit's message box (tests watch grants
    // through it); `pressed` goes on to the items' flight.
    std::function<void(const BoosterPackageConfig& package, float gray, std::function<void()> pressed)>
        showReceivedBox;
    // Off while a story dialog shows: spends with a screen position skip their flying icon.
    bool flyBooster = true;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("EconomyHooks", "startHeartTip", startHeartTip),
                HookRow("EconomyHooks", "showReceivedBox", showReceivedBox,
                        "the toolkit's message box shows the items; only tests watch grants through it")};
    }
};

}  // namespace kestova
