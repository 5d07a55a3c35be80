// What the grants and spending flows need of screens that later issues build; each has a stand-in.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "framework/EconomyConfigs.h"
#include "framework/SingletonClass.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
}
}  // namespace engine

namespace kestova {

class BaseScene;

class EconomySeams : public SingletonClass<EconomySeams> {
public:
    // The store, started with the booster to show and the action on closing it.
    std::function<void(const std::string& booster, std::function<void()> onClose)> showStore;
    // A local sale that may follow the store (no callback).
    std::function<void()> openLocalSale;
    // Starts the lives popup opened from "Scenes/HeartTipScene"; `bought` runs once lives were bought.
    std::function<void(BaseScene& popup, std::function<void()> bought)> startHeartTip;
    // The received-items box: shows the items and runs `pressed` when its button is pressed.
    // Closing it passes `gray` to the dimming layer.
    std::function<void(const BoosterPackageConfig& package, float gray, std::function<void()> pressed)>
        showReceivedBox;
    // Greys a locked button.
    std::function<void(engine::Transform& button)> setGray;
    // Input locks: no other input is taken while a key is held.
    std::function<void(const std::string& key)> appendInputBusy;
    std::function<void(const std::string& key)> deleteInputBusy;
    // The overlay that holds flying icons.
    std::function<engine::Transform*()> overlay;
    // Off while a story dialog shows: spends with a screen position skip their flying icon.
    bool flyBooster = true;

    void ShowStore(const std::string& booster, std::function<void()> onClose);
    void OpenLocalSale();
    void ShowReceivedBox(const BoosterPackageConfig& package, float gray, std::function<void()> pressed);
    void SetGray(engine::Transform& button);
    // A fresh key, held until DeleteInputBusy.
    std::string AppendInputBusy();
    void DeleteInputBusy(const std::string& key);
    // The overlay canvas of the highest order, made once per world.
    engine::Transform& Overlay();

    // The stand-in lock's held keys.
    const std::set<std::string>& busyKeys() const { return busy_; }

private:
    std::set<std::string> busy_;
    int nextKey_ = 1;
};

}  // namespace kestova
