/*
 * Shows the popup that invites the player to sign in to Facebook, and remembers a refusal. Awake
 * wires both buttons and fills in the reward, while the refusal goes into the saved game's group
 * data, where IsDeclined finds it. Open doesn't look at that record, so a caller that must respect
 * it asks IsDeclined first.
 */
#include "social/friends/FacebookTipScene.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/network/FacebookMananger.h"
#include "social/network/MySocialHelper.h"
#include "ui/BoosterNumberUI.h"

namespace kestova {

FacebookTipScene* FacebookTipScene::Open() {
    return MySceneManager::GetDefault().Popup<FacebookTipScene>(kTemplate, &SceneEffects::ScaleFadeInEffect,
                                                                &SceneEffects::ScaleFadeOutEffect);
}

BaseScene* OpenFacebookTipScene() { return FacebookTipScene::Open(); }

bool FacebookTipScene::IsDeclined() {
    return SavedValue::ToBool(GameDataHelper::Get().GetGroupValue(kGroup, kDontTips, Json(false)));
}

void FacebookTipScene::Close() {
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

void FacebookTipScene::Awake() {
    SoundScene::Awake();
    engine::Transform& root = transform();
    // The callbacks hold this handle and not a bare pointer, since a sign-in may finish after the
    // scene is gone; get() then gives null.
    engine::Handle<FacebookTipScene> self(*this);
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(root, kYes, button))
        button->onClick().AddListener(*this, [self] {
            MySocialHelper::Login(SocialPlatform::Facebook, [self] {
                // A cancelled or failed sign-in leaves the invitation up.
                if (auto* s = self.get(); s && FacebookMananger::Get().IsLogin()) s->Close();
            });
        });
    if (TransformExtension::FindType(root, kNo, button))
        button->onClick().AddListener(*this, [self] {
            // Recorded before the scene is looked up, so the refusal counts even if the scene no
            // longer exists.
            GameDataHelper::Get().SetGroupValue(kGroup, kDontTips, Json(true));
            if (auto* s = self.get()) s->Close();
        });
    BoosterNumberUI* cash = nullptr;
    if (TransformExtension::FindType(root, kCash, cash)) {
        const auto config = ScriptConfig<NormalConfig>::GetDefault();
        // Without a config the display still gets a message, a default BoosterConfig, and so
        // doesn't keep the prefab's content.
        cash->ReceiveMessage(config ? config->LoginFacebookRewardConfig : BoosterConfig{});
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(FacebookTipScene, Field("UICanvas", &FacebookTipScene::UICanvas),
                         Field("BackgroundCanvasUI", &FacebookTipScene::BackgroundCanvasUI));

}  // namespace kestova
