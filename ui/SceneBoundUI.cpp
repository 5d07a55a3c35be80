/*
 * Makes components follow the state of the screen above them. Listen finds the nearest screen,
 * registers a callback and remembers both, so that OnDestroy can unregister it; each state then
 * reaches OnSceneState, which starts a slide or switches the object on or off. The close button
 * does not listen: on a click it looks up its screen and the manager above and asks that manager
 * to close it.
 */
#include "ui/SceneBoundUI.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/BaseScene.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"

namespace kestova {

bool SceneStateListener::Listen() {
    BaseScene* scene = gameObject().GetComponentInParent<BaseScene>();
    if (scene == nullptr) return false;
    scene_ = engine::Handle<BaseScene>(scene);
    // The callback holds a handle rather than a bare pointer, so a state sent after this component
    // is gone is ignored.
    engine::Handle<SceneStateListener> self(this);
    listener_ = scene->AddListener([self](const std::string& state, BaseScene*) {
        if (SceneStateListener* listener = self.get()) listener->OnSceneState(state);
    });
    return true;
}

void SceneStateListener::OnDestroy() {
    if (BaseScene* scene = scene_.get()) scene->RemoveListener(listener_);
}

void LocalMoveInScene::Awake() {
    // Outside a screen there is no state to follow: the panel stays where its template put it.
    if (gameObject().GetComponentInParent<BaseScene>() == nullptr) return;
    // Placed before listening, so the panel starts hidden and the first state moves it from there.
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition(hidePosition);
    Listen();
}

void LocalMoveInScene::OnSceneState(const std::string& state) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    engine::Handle<engine::ui::RectTransform> rect(gameObject().GetComponent<engine::ui::RectTransform>());
    if (tweens == nullptr || !rect) return;
    const bool show = state == BaseScene::_Opened || state == BaseScene::_Showed;
    // The running slide is stopped first, or two tweens would write the same position. The new one
    // reads the current position through its getter, so a panel caught halfway turns back from
    // where it is.
    move_.Kill();
    move_ = engine::TweenTo<engine::Vec2>(
                *tweens, [rect] { return rect ? rect->anchoredPosition() : engine::Vec2{}; },
                [rect](engine::Vec2 v) {
                    if (rect) rect->SetAnchoredPosition(v);
                },
                show ? showPosition : hidePosition, 0.4f)
                .SetTarget(engine::TargetOf(gameObject()));
}

void VisableWithSceneUI::Start() { Listen(); }

// Deactivating the object does not end the listening, which only OnDestroy does, so a hidden
// object still hears the state that shows it again. A state outside these eight changes nothing.
void VisableWithSceneUI::OnSceneState(const std::string& state) {
    if (state == BaseScene::_Opening || state == BaseScene::_Opened || state == BaseScene::_Showing ||
        state == BaseScene::_Showed) {
        gameObject().SetActive(true);
    } else if (state == BaseScene::_Closing || state == BaseScene::_Closed || state == BaseScene::_Hiding ||
               state == BaseScene::_Hided) {
        gameObject().SetActive(false);
    }
}

void UICloseScene::Awake() {
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    if (button == nullptr) return;
    engine::Handle<engine::GameObject> self(&gameObject());
    button->onClick().AddListener(*this, [self] {
        if (!self) return;
        // Both are looked up at the click, not in Awake, so the button acts on the screen that
        // contains it at that time.
        BaseScene* scene = self->GetComponentInParent<BaseScene>();
        MySceneManager* stack = self->GetComponentInParent<MySceneManager>();
        if (scene == nullptr || stack == nullptr) return;
        stack->Close(scene, SceneEffects::ScaleFadeOutEffect, SceneEffects::ScaleFadeInEffect, {});
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LocalMoveInScene, Field("hidePosition", &LocalMoveInScene::hidePosition),
                         Field("showPosition", &LocalMoveInScene::showPosition));
KESTOVA_DEFINE_COMPONENT(VisableWithSceneUI);
KESTOVA_DEFINE_COMPONENT(UICloseScene);

}  // namespace kestova
