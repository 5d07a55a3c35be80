/*
 * Equips a popup from outside: one function hangs sounds on the scene's state changes, the other
 * readies its canvas.
 */
#include "economy/PopupSounds.h"

#include "engine/core/World.h"
#include "framework/AudioHelper.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/BaseScene.h"
#include "framework/SceneCanvas.h"

namespace kestova {

void ListenForPopupSounds(BaseScene& scene) {
    scene.AddListener([](const std::string& state, BaseScene*) {
        // Stays null for a state outside the four tested below, so that change is silent.
        const char* clip = nullptr;
        if (state == BaseScene::_Opening || state == BaseScene::_Showing) clip = "popscene_open.wav";
        if (state == BaseScene::_Closing || state == BaseScene::_Hiding) clip = "popscene_close.wav";
        if (clip) AudioHelper::GetSound(*engine::World::Current()).Play(clip);
    });
}

void PreparePopupCanvas(BaseScene& scene) {
    if (!scene.UICanvas) scene.UICanvas = scene.gameObject().GetComponentInChildren<SceneCanvas>(true);
    engine::GameObject& go = scene.gameObject();
    // A scaler the template already has keeps its settings, and a second call adds nothing,
    // because the component is then found.
    if (go.GetComponent<engine::ui::Canvas>() && !go.GetComponent<engine::ui::CanvasScaler>())
        go.AddComponent<engine::ui::CanvasScaler>().settings.referenceResolution = {1080, 1920};
}

}  // namespace kestova
