/*
 * Slides the widgets named by GetPrefabs between their place in the layout and a place farther
 * from the canvas origin. The first use measures both places and keeps them; later slides just
 * pick one as the target. The scene's own showing and hiding states start the slides, and other
 * code can call UpdateUI itself with a callback.
 */
#include "meta/VisableScene.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/SceneCanvas.h"
#include "framework/TransformExtension.h"

namespace kestova {

namespace {

engine::ui::RectTransform* RectAt(engine::Transform& root, const std::string& path) {
    engine::Transform* found = TransformExtension::FindPath(root, path);
    return found ? found->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

void VisableScene::Awake() {
    BaseScene::Awake();
    AddListener([this](const std::string& state, BaseScene*) {
        if (state == _Showed) UpdateUI(true, nullptr, 0.3f);
        if (state == _Hiding) UpdateUI(false, nullptr, 0.3f);
    });
}

// typeid of *this gives the dynamic type, so screens of two different subclasses do not stop each
// other's slides.
std::string VisableScene::TweenId() const { return std::string(typeid(*this).name()) + "_VisableScene_UpdateUI"; }

void VisableScene::InitUI() {
    // The widgets must stand in their shown places on this first call, since later calls keep what
    // was measured here.
    if (prefab_configs) return;
    std::vector<PrefabPosition> configs;
    engine::Transform* canvas = UICanvas ? &UICanvas->transform() : nullptr;
    for (const auto& path : GetPrefabs()) {
        PrefabPosition p;
        p.prefab = path;
        if (auto* rect = RectAt(transform(), path)) {
            p.position_show = rect->anchoredPosition();
            engine::Vec3 local = canvas ? canvas->InverseTransformPoint(rect->transform().position())
                                        : rect->transform().position();
            // Pushes the widget away from the canvas origin by 0.6 of its offset: shown at (100,
            // 50) with local (500, -300), it hides at (400, -130).
            p.position_hide = {p.position_show.x + 0.6f * local.x, p.position_show.y + 0.6f * local.y};
        }
        configs.push_back(p);
    }
    prefab_configs = std::move(configs);
}

void VisableScene::UpdateUI(bool visable, std::function<void()> callback, float duration) {
    InitUI();
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    const engine::TweenId id = TweenId();
    if (tweens) tweens->Kill(id, false);
    // With no tween manager the widgets jump, moves stays empty, and the function returns before
    // it would use the null pointer.
    if (!tweens) duration = 0;
    std::vector<std::pair<engine::Handle<engine::ui::RectTransform>, engine::Vec2>> moves;
    for (const auto& config : *prefab_configs) {
        auto* rect = RectAt(transform(), config.prefab);
        if (!rect) continue;
        const engine::Vec2 target = visable ? config.position_show : config.position_hide;
        if (duration <= 0) {
            rect->SetAnchoredPosition(target);
        } else {
            moves.emplace_back(engine::Handle<engine::ui::RectTransform>(rect), target);
        }
    }
    if (moves.empty()) {
        if (callback) callback();
        return;
    }
    auto sequence = tweens->CreateSequence();
    for (auto& [moved, target] : moves) {
        // The handle is tested at each step because a widget may be destroyed while it slides.
        auto h = moved;
        sequence.Join(engine::TweenTo<engine::Vec2>(
                          *tweens, [h] { return h ? h->anchoredPosition() : engine::Vec2{}; },
                          [h](engine::Vec2 v) {
                              if (h) h->SetAnchoredPosition(v);
                          },
                          target, duration)
                          .SetEase(engine::Ease::Linear));
    }
    sequence.SetId(id);
    sequence.OnComplete([callback] {
        if (callback) callback();
    });
}

}  // namespace kestova
