// The sign-in invitation: shows the one-time reward for signing in, and signs in or declines for good.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class FacebookTipScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/FacebookTipScene.prefab";
    static constexpr const char* kYes = "Canvas/CommonPopup/bg/yes_btn";
    static constexpr const char* kNo = "Canvas/CommonPopup/bg/No_btn";
    static constexpr const char* kCash = "Canvas/CommonPopup/bg/Cash";
    // The saved game's record of a decline, stored with the next save.
    static constexpr const char* kGroup = "FacebookTips";
    static constexpr const char* kDontTips = "DontTips";

    static FacebookTipScene* Open();
    // True only when the player declined; a value of another type reads as not declined.
    static bool IsDeclined();

protected:
    void Awake() override;

private:
    void Close();
};

// The room-entry chain and the developer panel open the invitation through this.
BaseScene* OpenFacebookTipScene();

KESTOVA_DECLARE_COMPONENT(FacebookTipScene);

}  // namespace kestova
