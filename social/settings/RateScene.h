// The rate popup: stars, then five stars open the store's rating page and the others the support report.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "ui/SoundScene.h"

namespace engine::ui {
class Button;
}

namespace kestova {

class UIRateStar;

class RateScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/RateScene.prefab";
    static constexpr const char* kStars = "Canvas/CommonPopup/bg/lights";
    static constexpr const char* kNo = "Canvas/CommonPopup/bg/no_btn";
    static constexpr const char* kYes = "Canvas/CommonPopup/bg/yes_btn";
    static constexpr const char* kDesc = "Canvas/CommonPopup/bg/desc";
    // Away from the rating page for longer than this counts as rated.
    static constexpr float kRatedAfterSeconds = 4.0f;

    // Pushed on the default stack; it sets itself up when its object starts.
    static RateScene* Open();
    // Whether a rating now grants the reward: off in the listed countries strictly inside the hour window.
    static bool Rewarding(int hour, const std::string& country);
    bool rewarding() const { return rewarding_; }

protected:
    void Start() override;

private:
    void Picked(int stars);
    void Decline();
    void Returned(float seconds);

    engine::Handle<UIRateStar> stars_;
    engine::Handle<engine::ui::Button> yes_;
    engine::Handle<engine::ui::Button> no_;
    std::string raycaster_;
    bool rewarding_ = false;
    int chosen_ = 0;
};

KESTOVA_DECLARE_COMPONENT(RateScene);

}  // namespace kestova
