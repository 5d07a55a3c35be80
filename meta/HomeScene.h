// The title screen: logo and loading bar while the start loads, then the play and sign-in buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "framework/BaseScene.h"
#include "framework/HookList.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace kestova {

class HomeScene : public BaseScene {
public:
    static constexpr const char* kPrefab = "Scenes/HomeScene.prefab";
    static constexpr const char* kLogo = "Canvas/bg/logo";
    static constexpr const char* kLoading = "Canvas/bg/loading";
    static constexpr const char* kLoadingFill = "Canvas/bg/loading/loading";
    static constexpr const char* kPlay = "Canvas/bg/layouts/play_btn";
    static constexpr const char* kPlayLabel = "Canvas/bg/layouts/play_btn/label";
    static constexpr const char* kTips = "Canvas/bg/layouts/tips_label";
    static constexpr const char* kFacebook = "Canvas/bg/layouts/socail_btn/facebook_btn";
    static constexpr const char* kFacebookLabel = "Canvas/bg/layouts/socail_btn/facebook_btn/label";
    static constexpr const char* kApple = "Canvas/bg/layouts/socail_btn/apple_btn";
    static constexpr const char* kAppleLabel = "Canvas/bg/layouts/socail_btn/apple_btn/label";

    // The social platforms offered (Facebook, 1, only) and the social client's sign-in.
    struct SocialHooks {
        std::vector<int> offered{1};
        std::function<bool()> signedIn;
        std::function<void(int platform, std::function<void()> reported)> signIn;

        // Each hook by name, set or not.
        HookStates Members() const {
            return {HookRow("HomeScene::SocialHooks", "signedIn", signedIn),
                    HookRow("HomeScene::SocialHooks", "signIn", signIn)};
        }
    };
    static SocialHooks& Hooks();

    // Makes the screen ready and calls `play` once, after the press and the buttons leaving.
    void OnStart(std::function<void()> play);
    bool ready() const { return ready_; }
    bool pressed() const { return pressed_; }

protected:
    void Start() override;

private:
    bool Found() const;
    void UpdateSocialButtons();
    void PopIn();
    void MakeLive();
    void Press();
    void OpenQuitBox();

    std::function<void()> play_;
    bool ready_ = false;
    bool pressed_ = false;
};

KESTOVA_DECLARE_COMPONENT(HomeScene);

}  // namespace kestova
