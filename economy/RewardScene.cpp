/*
 * Runs two popups whose parts appear by tweens. The reward popup fills its template in OnStart,
 * plays title, items and button in one sequence, and lets Collect act only after that sequence has
 * ended; Collect then closes the popup and hands the package on to be granted. The coins tip
 * replaces the scene's opening effect with one sequence for each part and reports the opening as
 * finished when the last one ends.
 */
#include "economy/RewardScene.h"

#include <memory>

#include "board/model/ParticleSystemHelper.h"
#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/BoosterNumberUI.h"

namespace kestova {

void RewardScene::OnStart(const std::string& titleContent, const std::string& reward_button_content,
                          const BoosterPackageConfig& package, std::function<void()> action) {
    AudioHelper::GetSound(world()).Play("build_room_completed.mp3");
    engine::Transform& root = transform();
    engine::Transform* background = TransformExtension::FindPath(root, "Canvas/background");
    engine::ui::Text* title = nullptr;
    engine::Transform* content = TransformExtension::FindPath(root, "Canvas/background/content");
    engine::ui::Button* button = nullptr;
    engine::ui::Text* label = nullptr;
    TransformExtension::FindType(root, "Canvas/background/title_label", title);
    TransformExtension::FindType(root, "Canvas/background/reward_button", button);
    TransformExtension::FindType(root, "Canvas/background/reward_button/label", label);
    // Tested before the package and action are stored, so with a part missing the popup holds
    // nothing to grant and ready_ stays false.
    if (!background || !title || !content || !button || !label) {
        engine::LogError("Reward popup template lacks a part; it shows without a working button");
        return;
    }
    package_ = package;
    action_ = std::move(action);
    title->SetText(titleContent);
    label->SetText(reward_button_content);
    if (auto* effect = ParticleSystemHelper::Instantiate("fx_tanchuang.prefab", background, GetLayer() + 10)) {
        effect->transform().SetLocalPosition({0, 0, 0});
        effect->transform().SetLocalScale({1, 1, 1});
    }
    button->onClick().AddListener(*this, [this] { Collect(); });

    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    engine::Transform& titleT = title->transform();
    engine::Transform& buttonT = button->transform();
    titleT.SetLocalPosition({0, 0, 0});
    buttonT.SetLocalScale({0, 0, 0});
    std::vector<engine::Transform*> views;
    // An item whose view cannot be created is left out of the show only; it stays in package_ and
    // is still granted.
    for (const auto& item : package_.boosters) {
        engine::GameObject* view = PrefabSource::Create("booster_fly_ui.prefab", content);
        if (!view) continue;
        view->transform().SetLocalScale({0, 0, 0});
        if (auto* ui = view->GetComponent<BoosterNumberUI>()) ui->ReceiveMessage(item);
        views.push_back(&view->transform());
    }
    if (!tweens) {
        ready_ = true;
        return;
    }
    auto sequence = tweens->CreateSequence();
    // A laid-out title moves by its anchored position, which the layout would otherwise put back.
    if (auto* rect = titleT.gameObject().GetComponent<engine::ui::RectTransform>()) {
        rect->SetAnchoredPosition({0, 0});
        // The tween's functions hold a handle, not the pointer, so they do nothing once the title
        // is destroyed. They change only y, from 0 to 280.
        engine::Handle<engine::ui::RectTransform> moved(rect);
        sequence.Append(engine::TweenTo<float>(
            *tweens, [moved] { return moved ? moved->anchoredPosition().y : 0.0f; },
            [moved](float y) {
                if (moved) moved->SetAnchoredPosition({moved->anchoredPosition().x, y});
            },
            280.0f, kStep));
    } else {
        sequence.Append(engine::LocalMoveY(titleT, 280, kStep));
    }
    // The button comes last, after every item. With three items the steps take 0.2 + 3 x 0.2 + 0.2
    // = 1.0 second before a tap counts.
    for (engine::Transform* view : views) sequence.Append(engine::Scale(*view, 1.0f, kStep));
    sequence.Append(engine::Scale(buttonT, 1.0f, kStep));
    // The popup may be gone before the sequence ends, so the flag is set through a handle.
    engine::Handle<RewardScene> self(this);
    sequence.OnComplete([self] {
        if (self) self->ready_ = true;
    });
}

void RewardScene::Collect() {
    // Armed once the sequence has ended; two taps in one frame collect once.
    if (!ready_ || collected_) return;
    collected_ = true;
    // Copied to locals because closing the scene may destroy it, and its members with it, before
    // the grant below uses them.
    const BoosterPackageConfig package = package_;
    auto action = action_;
    // Runs before the grant, so whatever it records is in place when ShowBoostersEffect starts.
    if (record_) record_();
    MySceneManager::GetDefault().Close(this, &SceneEffects::ColorFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
    BoosterHelper::ShowBoostersEffect(package, std::move(action), true);
}

void CoinsTipScene::Awake() {
    SoundScene::Awake();
    engine::ui::Button* background = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/background", background))
        background->onClick().AddListener(*this, [this] {
            MySceneManager::GetDefault().Close(this, &SceneEffects::ColorFadeOutEffect,
                                               &SceneEffects::ScaleFadeInEffect);
        });
}

// The action is how the caller learns that the opening is over, so it must run once: straight away
// when the background has no children, otherwise after the last of them has popped. The duration
// passed in is not used; the timing comes from the number of parts.
void CoinsTipScene::CustomizeOpenEffect(std::function<void()> action, float) {
    engine::Transform* background = TransformExtension::FindPath(transform(), "Canvas/background");
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // Without its background the tip never finishes opening.
    if (!background || !tweens) return;
    const auto parts = TransformExtension::GetChilds(*background);
    if (parts.empty()) {
        if (action) action();
        return;
    }
    // The counter and the action are shared by all the completion callbacks, which run long after
    // this method has returned.
    auto left = std::make_shared<size_t>(parts.size());
    auto done = std::make_shared<std::function<void()>>(std::move(action));
    for (size_t i = 0; i < parts.size(); ++i) {
        engine::Transform& part = *parts[i];
        part.SetLocalScale({0, 0, 0});
        auto pop = tweens->CreateSequence();
        // Part i waits i x 0.1 seconds, grows to 1.1 in 0.35 and settles at 1.0 in 0.15. With four
        // parts the last one starts at 0.3 and ends at 0.8 seconds.
        pop.AppendInterval(0.1f * float(i));
        pop.Append(engine::Scale(part, 1.1f, 0.35f));
        pop.Append(engine::Scale(part, 1.0f, 0.15f));
        pop.OnComplete([left, done] {
            // Counting down, instead of watching the last part, keeps the result independent of
            // the order in which the sequences end.
            if (--*left == 0 && *done) (*done)();
        });
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(RewardScene);
KESTOVA_DEFINE_COMPONENT(CoinsTipScene);

}  // namespace kestova
