// The build event's screen: time left, the progress bar with its rungs, the items in three runs; and the
// exchange of one item in the apartment with its reward overlay.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "framework/SaleConfigs.h"
#include "ui/SoundScene.h"

namespace kestova {

class RoomScene;

class BuildActivityScene : public SoundScene {
public:
    static constexpr const char* kGray = "build_activity_gray";
    static constexpr const char* kWaiting = "build_activity_waiting";
    static constexpr const char* kLight = "build_activity_light";
    static constexpr const char* kUnlock = "context_menu_unlock_ui.prefab";
    static constexpr const char* kReward = "build_activity_reward.prefab";

    // Closes this screen and starts the exchange of `item` in the apartment, entering it when needed.
    void UpdateTheme(const BuildThemeConfig& item);

    // The exchange on the apartment's room screen: scroll to the placement, then the unlock popup.
    static void Exchange(RoomScene& room, const BuildThemeConfig& item);
    // The overlay after a paid item: the bar from the old to the new progress, the rung it passed.
    static void ShowReward(RoomScene& room, float old, float now, int rung);

protected:
    void Start() override;
};

KESTOVA_DECLARE_COMPONENT(BuildActivityScene);

}  // namespace kestova
