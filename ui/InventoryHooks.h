// What the counters and booster widgets read of the inventory and the lives; the economy fills it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include "framework/HookList.h"

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "framework/SingletonClass.h"
#include "ui/RemainLabelTarget.h"

namespace engine::ui {
class Button;
}

namespace kestova {

// The widgets call through these hooks, so they need not include the economy's code. The four
// wrapper methods accept an unset hook. The other hooks have no wrapper here, and calling an empty
// std::function throws, so test them before the call.
class InventoryHooks : public SingletonClass<InventoryHooks> {
public:
    using Changed = std::function<void(const std::string& booster, bool isAdd)>;

    // Read through Count, which gives 0 while this is unset.
    std::function<int64_t(const std::string&)> count;
    std::function<bool(const std::string&)> isFreeing;
    // Refreshed first.
    std::function<engine::TimeSpan(const std::string&)> freeTimeLeft;
    std::function<int(const std::string&)> unlockLevel;
    std::function<int()> currentLevel;
    std::function<void(const std::string&, int64_t)> append;
    // Registers a Changed callback, which gets the booster's name and whether it was an addition.
    // The caller receives the Subscription that stands for the registration.
    std::function<engine::Subscription(Changed)> subscribe;
    std::function<void(const std::string&, bool)> raiseChanged;
    std::function<void(const RemainLabelTarget&, std::function<void()>)> livesLabel;
    std::function<void(const std::string&, engine::ui::Button*, std::function<void()>)> tryUseInnerBooster;
    std::function<void(engine::ui::Button&, const std::string&)> appendBoosterLock;
    // The guided tap on a toggle whose booster unlocks on this level (the tutorials fill it).
    std::function<void(engine::ui::Button&, const std::string& message)> guidedTap;

    // An unset hook reads as owning none, so a widget can ask before the economy has filled the
    // hooks.
    int64_t Count(const std::string& b) const { return count ? count(b) : 0; }
    // False both when the hook is unset and when the booster is not free at the moment; the two
    // cases look alike to the caller.
    bool IsFreeing(const std::string& b) const { return isFreeing && isFreeing(b); }
    engine::TimeSpan FreeTimeLeft(const std::string& b) const {
        return freeTimeLeft ? freeTimeLeft(b) : engine::TimeSpan{};
    }
    // With no hook set the callback is dropped and an empty Subscription comes back. A widget that
    // subscribes too early is not connected later, so the hooks must be filled first.
    engine::Subscription Subscribe(Changed fn) const {
        return subscribe ? subscribe(std::move(fn)) : engine::Subscription{};
    }

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        // The rows are written by hand: a hook added above needs its own row here, or the list
        // leaves it out.
        return {HookRow("InventoryHooks", "count", count),
                HookRow("InventoryHooks", "isFreeing", isFreeing),
                HookRow("InventoryHooks", "freeTimeLeft", freeTimeLeft),
                HookRow("InventoryHooks", "unlockLevel", unlockLevel),
                HookRow("InventoryHooks", "currentLevel", currentLevel),
                HookRow("InventoryHooks", "append", append),
                HookRow("InventoryHooks", "subscribe", subscribe),
                HookRow("InventoryHooks", "raiseChanged", raiseChanged),
                HookRow("InventoryHooks", "livesLabel", livesLabel),
                HookRow("InventoryHooks", "tryUseInnerBooster", tryUseInnerBooster),
                HookRow("InventoryHooks", "appendBoosterLock", appendBoosterLock),
                HookRow("InventoryHooks", "guidedTap", guidedTap)};
    }
};

}  // namespace kestova
