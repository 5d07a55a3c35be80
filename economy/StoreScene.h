// The store: package cards above, small cards below with a more button, each card buying through the
// purchase service.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class StoreScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/StoreScene.prefab";
    static constexpr float _duration = 0.25f;
    static constexpr float delay = 0.04f;
    static constexpr float startScale = 0.7f;

    // `booster` (what the player lacked) is not shown; `onClosed` runs after the close button closed it.
    void OnStart(const std::string& booster, std::function<void()> onClosed);
    void UpdateAnimation();
    void CustomizeOpenEffect(std::function<void()> done, float duration) override;
    void CustomizeCloseEffect(std::function<void()> done, float duration) override;

    // The close button takes taps once it has popped in.
    bool closeReady() const { return closeReady_; }

private:
    void CreateCards(bool all);

    std::function<void()> onClosed_;
    bool closeReady_ = false;
};

KESTOVA_DECLARE_COMPONENT(StoreScene);

}  // namespace kestova
