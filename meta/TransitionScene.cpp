/*
 * Covers and uncovers the screen around a scene change: opening runs "Down" and takes the
 * curtain's height to 0, closing runs "Up" and takes it to 720. Both go through one path that
 * starts the sound, the slide and the armature animation together and hands the caller's action to
 * the animation, to run at its end.
 */
#include "meta/TransitionScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/AudioHelper.h"
#include "ui/SkeletalPlayers.h"

namespace kestova {

void TransitionScene::CustomizeOpenEffect(std::function<void()> action, float) {
    Run("Down", 0, "loading_scene_opening.wav", std::move(action));
}

void TransitionScene::CustomizeCloseEffect(std::function<void()> action, float) {
    Run("Up", 720, "loading_scene_close.wav", std::move(action));
}

void TransitionScene::Run(const char* animation, float height, const char* sound, std::function<void()> action) {
    AudioHelper::GetSound(world()).Play(sound);
    engine::Transform* curtain = transform().Find(kCurtain);
    auto* rect = curtain ? curtain->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    engine::Transform* armature = transform().Find(kArmature);
    auto* player = armature ? armature->gameObject().GetComponent<DragonSpriteUI>() : nullptr;
    // Without the player nothing would call the action and the scene change would not go on, so
    // the curtain jumps to its final height and the action runs here.
    if (!player) {
        engine::LogError("The curtain has no animation; it moves at once");
        if (rect) rect->SetAnchoredPosition({0, height});
        if (action) action();
        return;
    }
    // Stays 0 when there is no ArmatureAnimation; the slide then has no duration, while the
    // animation is still asked to play.
    float length = 0;
    if (auto* clips = armature->gameObject().GetComponent<engine::ArmatureAnimation>())
        length = clips->TotalTime(animation, 1);
    if (rect) {
        auto get = [](engine::ui::RectTransform& r) { return r.anchoredPosition().y; };
        auto set = [](engine::ui::RectTransform& r, float y) { r.SetAnchoredPosition({r.anchoredPosition().x, y}); };
        engine::TweenProperty<float>(*rect, get, set, height, length);
    }
    player->Play(animation, 1, std::move(action));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(TransitionScene, Field("UICanvas", &TransitionScene::UICanvas),
                         Field("BackgroundCanvasUI", &TransitionScene::BackgroundCanvasUI));

}  // namespace kestova
