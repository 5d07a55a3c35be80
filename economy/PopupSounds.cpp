#include "economy/PopupSounds.h"

#include "engine/core/World.h"
#include "framework/AudioHelper.h"
#include "framework/BaseScene.h"

namespace kestova {

void ListenForPopupSounds(BaseScene& scene) {
    scene.AddListener([](const std::string& state, BaseScene*) {
        const char* clip = nullptr;
        if (state == BaseScene::_Opening || state == BaseScene::_Showing) clip = "popscene_open.wav";
        if (state == BaseScene::_Closing || state == BaseScene::_Hiding) clip = "popscene_close.wav";
        if (clip) AudioHelper::GetSound(*engine::World::Current()).Play(clip);
    });
}

}  // namespace kestova
