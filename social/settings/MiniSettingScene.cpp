/*
 * Puts a small popup on the default scene stack and wires its quit button and two mute toggles.
 * Open creates the scene and hands it the action, and OnStart looks each widget up by path, so a
 * widget the template lacks is just left unwired. The toggles go through MuteSwitch and so share
 * their saved flags with the settings screen.
 */
#include "social/settings/MiniSettingScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/settings/MuteSwitch.h"
#include "ui/SceneBoundUI.h"

namespace kestova {

MiniSettingScene* MiniSettingScene::Open(std::function<void()> action) {
    auto* scene = MySceneManager::GetDefault().Popup<MiniSettingScene>(kTemplate, &SceneEffects::ScaleFadeInEffect);
    if (scene) scene->OnStart(std::move(action));
    return scene;
}

void MiniSettingScene::OnStart(std::function<void()> action) {
    engine::Transform& root = transform();
    engine::ui::Button* quit = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/btn_quit", quit)) {
        engine::Handle<MiniSettingScene> self(*this);
        quit->onClick().AddListener(*this, [self, action] {
            if (MiniSettingScene* s = self.get())
                MySceneManager::GetDefault().Close(s, &SceneEffects::ScaleFadeOutEffect,
                                                   &SceneEffects::ScaleFadeInEffect);
            // Runs after the close request, and also when the popup is already gone; the listener
            // holds its own copy of the action.
            if (action) action();
        });
    }
    MuteSwitch::Wire(root, "Canvas/CommonPopup/bg/btn_sound", MuteSwitch::kSoundKey, false);
    MuteSwitch::Wire(root, "Canvas/CommonPopup/bg/btn_music", MuteSwitch::kMusicKey, true);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(MiniSettingScene, Field("UICanvas", &MiniSettingScene::UICanvas),
                         Field("BackgroundCanvasUI", &MiniSettingScene::BackgroundCanvasUI));

}  // namespace kestova
