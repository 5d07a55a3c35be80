// The offer to buy a fixed number of a booster for money when the player wants one that is not in stock.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "framework/EconomyConfigs.h"
#include "ui/SoundScene.h"

namespace engine::ui {
class Button;
}

namespace kestova {

class ExchangeBoosterScene : public SoundScene {
public:
    static constexpr float kChangedAfter = 0.5f;
    static constexpr float kActionAfter = 1.15f;

    std::string _booster;

    // The first entry of the shipped exchanges for this booster, or none.
    static std::optional<ExchangeBoosterItem> FindExchange(const std::string& booster);

    // `button`: the caller's booster button, may be null.
    void OnStart(const std::string& booster, engine::ui::Button* button, std::function<void()> action);

private:
    void Buy();
    void Paid();

    ExchangeBoosterItem exchange_;
    engine::Handle<engine::ui::Button> caller_;
    bool hadCaller_ = false;
    std::function<void()> action_;
    bool paid_ = false;
};

KESTOVA_DECLARE_COMPONENT(ExchangeBoosterScene);

}  // namespace kestova
