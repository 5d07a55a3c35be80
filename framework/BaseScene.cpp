/*
 * Applies layer and touch settings to a screen's canvases and runs its transitions. PlayEffect
 * takes a busy key on the back-key helper and an input token on the screen, then hands the effect
 * a completion callback that releases both, sets the final state and runs the caller's action.
 * State changes reach listeners through the events member, whose subscriptions are stored by id in
 * listeners_.
 */
#include "framework/BaseScene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "framework/EscapeInputHelper.h"
#include "framework/Guid.h"
#include "framework/SceneSequence.h"

namespace kestova {

SceneCanvas* BaseScene::MainCanvas() {
    if (!UICanvas) UICanvas = gameObject().GetComponentInChildren<SceneCanvas>(true);
    return UICanvas.get();
}

void BaseScene::UpdateLayer(int layer) {
    // Looked up here too: a template names no canvas, and the stacks number a screen before anything reads
    // it.
    if (auto* c = MainCanvas()) c->UpdateLayer(layer);
    if (auto* b = BackgroundCanvasUI.get()) b->UpdateLayer(layer - 1);
}

// Returns 0 when the screen has no main canvas.
int BaseScene::GetLayer() {
    auto* c = MainCanvas();
    return c ? c->GetLayer() : 0;
}

void BaseScene::SetGraphicRaycaster(bool raycaster) {
    if (auto* c = MainCanvas()) c->SetGraphicRaycaster(raycaster);
    if (auto* b = BackgroundCanvasUI.get()) b->SetGraphicRaycaster(raycaster);
}

bool BaseScene::GetGraphicRaycaster() {
    auto* c = MainCanvas();
    return c && c->GetGraphicRaycaster();
}

void BaseScene::AppendGraphicRaycaster(std::string& raycaster) {
    raycaster = NewGuid();
    raycasters.push_back(raycaster);
    SetGraphicRaycaster(false);
}

// Blocks may overlap: with tokens A and B held, deleting A leaves touches off and deleting B turns
// them on. An unknown or already deleted token changes nothing.
void BaseScene::DeleteGraphicRaycaster(const std::string& raycaster) {
    auto it = std::find(raycasters.begin(), raycasters.end(), raycaster);
    if (it == raycasters.end()) return;
    raycasters.erase(it);
    SetGraphicRaycaster(raycasters.empty());
}

std::string BaseScene::EffectBusyKey() const {
    return std::to_string(instanceId()) + "_Scene_Effect";
}

void BaseScene::PlayEffect(const SceneEffect& effect, float duration, const std::string& doingEvent,
                           const std::string& sceneState, std::function<void()> action) {
    // A transition still running here finishes, with its completion, before the new one starts.
    if (auto* tweens = engine::TweenRunner::For(world()))
        tweens->Complete(engine::TweenId(int64_t(instanceId())));

    // Each transition of this screen uses the same key, so an earlier one has to release it before
    // it is taken again here.
    const std::string busy = EffectBusyKey();
    EscapeInputHelper::Get().AppendBusy(busy);
    std::string token;
    AppendGraphicRaycaster(token);
    SetSceneState(doingEvent);

    // The screen may be destroyed during the effect. The callback then skips the screen's own
    // steps but still releases the back key and runs the action.
    engine::Handle<BaseScene> self(this);
    // Shared because copying a std::function copies its captures; a plain bool would give each
    // copy its own flag.
    auto called = std::make_shared<bool>(false);
    auto done = [self, busy, token, sceneState, action = std::move(action), called] {
        // An effect must call this once; a second call would release someone else's hold.
        if (*called) return;
        *called = true;
        if (EscapeInputHelper::Exists()) EscapeInputHelper::Get().RemoveBusy(busy);
        if (BaseScene* s = self.get()) {
            // Input is released before the state is raised, so listeners and the action can take
            // new blocks or start another transition.
            s->DeleteGraphicRaycaster(token);
            s->SetSceneState(sceneState);
        }
        if (action) action();
    };
    const SceneEffect& run = effect ? effect : SceneEffect(&SceneWait);
    run(*this, duration, std::move(done));
}

void BaseScene::SetSceneState(const std::string& sceneState) {
    // Listeners run before the field changes, so one that reads SceneState during "Opened" still
    // sees the previous value, such as "Opening".
    events.Invoke(sceneState, this);
    SceneState = sceneState;
}

void BaseScene::EventInvoke(const std::string& key) {
    events.Invoke(key, this);
}

int BaseScene::AddListener(SceneListener listener) {
    // Real ids start at 1, so 0 tells the caller that nothing was added.
    if (!listener) return 0;
    const int id = nextListener_++;
    listeners_.emplace(id, events.Subscribe(std::move(listener)));
    return id;
}

void BaseScene::RemoveListener(int id) {
    listeners_.erase(id);
}

void BaseScene::RemoveAllListeners() {
    listeners_.clear();
}

void BaseScene::CustomizeOpenEffect(std::function<void()>, float) {}
void BaseScene::CustomizeCloseEffect(std::function<void()>, float) {}

void BaseScene::Update() {
    TimeSinceSceneLoad += world().time().unscaledDeltaTime;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(BaseScene, Field("UICanvas", &BaseScene::UICanvas),
                         Field("BackgroundCanvasUI", &BaseScene::BackgroundCanvasUI));

}  // namespace kestova
