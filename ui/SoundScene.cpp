/*
 * Plays a sound through AudioHelper when a scene's state changes to opening, showing, closing or
 * hiding; Awake registers the listener that does so.
 */
#include "ui/SoundScene.h"

#include "framework/AudioHelper.h"

namespace kestova {

const SceneListener& SoundScene::SoundListener() {
    // Built once, on first use. It captures nothing and takes the scene as an argument, which lets
    // all scenes share it.
    static const SceneListener listener = [](const std::string& state, BaseScene* scene) {
        if (scene == nullptr) return;
        const char* sound = nullptr;
        if (state == _Opening || state == _Showing) {
            sound = kOpenSound;
        } else if (state == _Closing || state == _Hiding) {
            sound = kCloseSound;
        }
        if (sound != nullptr) AudioHelper::GetSound(scene->world()).Play(sound, false, {});
    };
    return listener;
}

void SoundScene::Awake() {
    BaseScene::Awake();
    AddListener(SoundListener());
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SoundScene, Field("UICanvas", &SoundScene::UICanvas),
                         Field("BackgroundCanvasUI", &SoundScene::BackgroundCanvasUI));

}  // namespace kestova
