/*
 * Shows a banner that slides over the level screen, either listing the goals at the start or
 * merging the reached goals into a money reward. Both openers push the banner on the back stack
 * and fall back to running the caller's callbacks when that fails, so the level does not wait for
 * a banner that is not there. The start form closes on a tap or a timer; the reached form runs a
 * fixed tween sequence that ends in the same Close. Callbacks hang on the scene's closing and
 * closed states, and the opening and closing slides are both built by Slide.
 */
#include "level/LevelTargetScene.h"

#include <memory>

#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/BoosterCounters.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

constexpr const char* kPanel = "Canvas/CommonPopup/bg";
constexpr const char* kRow = "Canvas/CommonPopup/bg/targets";
// These select the customised effects, which this class supplies through CustomizeOpenEffect and
// CustomizeCloseEffect below.
const SceneEffect kOwnOpen = &SceneEffects::CustomizeOpenEffect;
const SceneEffect kOwnClose = &SceneEffects::CustomizeCloseEffect;

// Sets the layer on the object itself and then on its whole subtree, as children do not follow
// their parent's layer by themselves.
void SetLayerBelow(engine::Transform& root, int layer) {
    root.gameObject().SetLayer(layer);
    for (engine::Transform* child : root.children()) SetLayerBelow(*child, layer);
}

LevelTargetScene* Push() {
    auto* banner = MySceneManager::GetBack().Popup<LevelTargetScene>(LevelTargetScene::kPrefab, kOwnOpen);
    if (!banner) engine::LogError("The goals banner cannot be shown; the level goes on without it");
    return banner;
}

}  // namespace

// Without a banner the callbacks run in the order a real close would give them: closing first,
// then closed. Either may be empty.
LevelTargetScene* LevelTargetScene::OpenStart(const std::string& hard, const std::vector<ElementConfig>& goals,
                                              std::function<void()> closingBack, std::function<void()> closedBack) {
    LevelTargetScene* banner = Push();
    if (!banner) {
        if (closingBack) closingBack();
        if (closedBack) closedBack();
        return nullptr;
    }
    banner->OnStart(hard, goals, std::move(closingBack), std::move(closedBack));
    return banner;
}

// Returns null when there is no banner, after closedBack has already run; a caller must not expect
// a later call in that case.
LevelTargetScene* LevelTargetScene::OpenGoalsReached(const std::string& hard, const GoalCounts& goals,
                                                     std::function<void()> closedBack) {
    LevelTargetScene* banner = Push();
    if (!banner) {
        if (closedBack) closedBack();
        return nullptr;
    }
    banner->OnStart(hard, goals, std::move(closedBack));
    return banner;
}

// Any name other than the two harder ones pays the normal amount, and a missing config pays 0. The
// reached-goals banner prints this number.
int LevelTargetScene::LevelMoneys(const std::string& hard) {
    auto config = NormalConfig::GetPlatformOrDefault();
    if (!config) return 0;
    if (hard == "Hard") return config->LevelHardMoneys;
    if (hard == "SuperHard") return config->LevelSuperHardMoneys;
    return config->LevelNormalMoneys;
}

// Other difficulties keep the background already in the template.
void LevelTargetScene::Background(const std::string& hard) {
    engine::ui::Image* image = nullptr;
    if (!TransformExtension::FindType(transform(), "Canvas/CommonPopup/bg/background", image)) return;
    if (hard == "Hard") image->SetSprite(FindUiSprite("hard_background_line.png"));
    if (hard == "SuperHard") image->SetSprite(FindUiSprite("super_hard_background_line.png"));
}

// Adds one goal widget to the row and returns its object, or null when the row or the template is
// missing. The component is added if the template does not carry it.
engine::GameObject* LevelTargetScene::Goal(const std::string& name, int number) {
    engine::Transform* row = transform().Find(kRow);
    engine::GameObject* made = row ? PrefabSource::Create("ui_mission_target", row) : nullptr;
    if (!made) return nullptr;
    auto* widget = made->GetComponent<MissionTargetUI>();
    if (!widget) widget = &made->AddComponent<MissionTargetUI>();
    widget->OnStart(name, number);
    return made;
}

void LevelTargetScene::OnStart(const std::string& hard, const std::vector<ElementConfig>& goals,
                               std::function<void()> closingBack, std::function<void()> closedBack) {
    Background(hard);
    for (const ElementConfig& goal : goals) Goal(goal.prefabName, goal.weight);
    engine::ui::Button* panel = nullptr;
    if (TransformExtension::FindType(transform(), kPanel, panel)) panel->onClick().AddListener(*this, [this] { Tap(); });
    // Held by shared pointers so that copies of the listener work on the same two callbacks; a
    // callback used up through one copy is used up for all.
    auto closing = std::make_shared<std::function<void()>>(std::move(closingBack));
    auto closed = std::make_shared<std::function<void()>>(std::move(closedBack));
    AddListener([closing, closed](const std::string& state, BaseScene*) {
        auto& back = state == _Closing ? *closing : state == _Closed ? *closed : *closing;
        if (state != _Closing && state != _Closed) return;
        // Taken out and cleared before it runs, so each callback runs at most once even if its
        // state is reported again or the action itself sets off another change.
        auto action = std::move(back);
        back = nullptr;
        if (action) action();
    });
    engine::Handle<LevelTargetScene> self(*this);
    // The timer can fire after a tap has already closed the banner. The handle covers a destroyed
    // banner, the active check a hidden one, and closing_ a close still under way.
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world()))
        tweens->DelayedCall(kStartSeconds, [self] {
            if (LevelTargetScene* banner = self.get(); banner && banner->gameObject().activeInHierarchy())
                banner->Close();
        });
}

void LevelTargetScene::Tap() { Close(); }

void LevelTargetScene::Close() {
    // A tap and the timer can both ask to close; only the first request reaches the scene manager.
    if (closing_) return;
    closing_ = true;
    MySceneManager::GetBack().Close(this, kOwnClose);
}

// Plays the merge on a fixed timeline: 1.2 s to read the goals, 0.3 s of flight, 0.5 s of effect
// and 1.0 s of money, so the close begins after 3.0 s. No tap handler is set here, so the player
// cannot cut it short.
void LevelTargetScene::OnStart(const std::string& hard, const GoalCounts& goals, std::function<void()> closedBack) {
    Background(hard);
    for (const auto& [name, number] : goals)
        if (engine::GameObject* widget = Goal(name, number)) widgets_.emplace_back(*widget);
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    engine::Handle<LevelTargetScene> self(*this);
    // The closed listener is added only when the timeline is over, just before the close it waits
    // for. The lambda is mutable because it moves closedBack out, so it is meant to run once.
    auto finish = [self, closedBack = std::move(closedBack)]() mutable {
        LevelTargetScene* banner = self.get();
        if (!banner) return;
        auto back = std::make_shared<std::function<void()>>(std::move(closedBack));
        banner->AddListener([back](const std::string& state, BaseScene*) {
            if (state != _Closed || !*back) return;
            auto action = std::move(*back);
            *back = nullptr;
            action();
        });
        banner->Close();
    };
    // With no tween manager the merge is skipped and the banner goes straight to closing, which
    // still leads to closedBack.
    if (!tweens) return finish();
    engine::SequenceHandle sequence = tweens->CreateSequence();
    sequence.AppendInterval(1.2f);
    sequence.AppendCallback([self] {
        LevelTargetScene* banner = self.get();
        if (!banner) return;
        // Must come before the moves, or the layout would pull the widgets back. They then fly to
        // the row's local origin.
        banner->FreeRow();
        for (auto& widget : banner->widgets_)
            if (engine::GameObject* w = widget.get()) engine::LocalMove(w->transform(), {0, 0, 0}, 0.3f);
    });
    // As long as the flight above, so the widgets have met at the centre before they are destroyed
    // and replaced by the effect.
    sequence.AppendInterval(0.3f);
    sequence.AppendCallback([self] {
        LevelTargetScene* banner = self.get();
        if (!banner) return;
        for (auto& widget : banner->widgets_)
            if (engine::GameObject* w = widget.get()) w->world().Destroy(*w);
        banner->widgets_.clear();
        AudioHelper::GetSound(banner->world()).Play("complex.wav");
        if (engine::Transform* row = banner->transform().Find(kRow)) {
            if (engine::GameObject* fx = ParticleSystemHelper::Instantiate(
                    "fx_hecheng.prefab", row, row->position(), banner->GetLayer() + 10)) {
                fx->transform().SetLocalScale({100, 100, 1});
                // Seen by the camera that draws the banner, over it, not under it with the board.
                SetLayerBelow(fx->transform(), row->gameObject().layer());
            }
        }
    });
    sequence.AppendInterval(0.5f);
    // If the row or the money template is missing this step does nothing, but the sequence still
    // runs on to the close.
    sequence.AppendCallback([self, hard] {
        LevelTargetScene* banner = self.get();
        engine::Transform* row = banner ? banner->transform().Find(kRow) : nullptr;
        engine::GameObject* money = row ? PrefabSource::Create("booster_mission_target", row) : nullptr;
        if (!money) return;
        engine::ui::Image* icon = nullptr;
        if (TransformExtension::FindType(money->transform(), "target", icon))
            icon->SetSprite(FindUiSprite("icon_booster_money.png"));
        engine::ui::Text* number = nullptr;
        if (TransformExtension::FindType(money->transform(), "number", number))
            number->SetText("+" + std::to_string(LevelMoneys(hard)));
        // Starts at nothing, grows to 1.1 in 0.2 s and settles at 1.0 in 0.08 s. The pop is its
        // own sequence, so its 0.28 s runs inside the 1.0 s wait that follows and does not
        // lengthen the timeline.
        money->transform().SetLocalScale({0, 0, 1});
        if (engine::TweenManager* t = engine::TweenRunner::For(money->world())) {
            engine::SequenceHandle pop = t->CreateSequence();
            pop.Append(engine::Scale(money->transform(), 1.1f, 0.2f));
            pop.Append(engine::Scale(money->transform(), 1.0f, 0.08f));
        }
    });
    sequence.AppendInterval(1.0f);
    sequence.AppendCallback(std::move(finish));
}

void LevelTargetScene::FreeRow() {
    engine::Transform* row = transform().Find(kRow);
    if (!row) return;
    // Laid out each frame, the row would hold its goals in place while they fly to its centre; the
    // widgets keep where the layout last put them.
    for (auto* fitter : row->gameObject().GetComponents<engine::ui::ContentSizeFitter>())
        world().Destroy(*fitter);
    for (auto* group : row->gameObject().GetComponents<engine::ui::LayoutGroup>()) world().Destroy(*group);
}

// Each step is a target y and the seconds to reach it, played one after another at constant speed;
// action runs after the last. When the panel or the tweens are missing, action runs at once so
// that the opening or closing still completes.
void LevelTargetScene::Slide(std::vector<std::pair<float, float>> steps, std::function<void()> action) {
    engine::Transform* panel = transform().Find(kPanel);
    auto* rect = panel ? panel->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!rect || !tweens) {
        if (action) action();
        return;
    }
    engine::SequenceHandle sequence = tweens->CreateSequence();
    for (const auto& [y, seconds] : steps) {
        // x is read while the sequence is being built, so the panel keeps the column it stands in
        // at the call and moves only in y.
        const engine::Vec2 end{rect->anchoredPosition().x, y};
        sequence.Append(engine::TweenProperty<engine::Vec2>(*rect, &engine::ui::RectTransform::anchoredPosition,
                                                            &engine::ui::RectTransform::SetAnchoredPosition, end,
                                                            seconds)
                            .SetEase(engine::Ease::Linear));
    }
    sequence.AppendCallback(std::move(action));
}

// Places the panel at y 1800 before Slide reads its x, then brings it to -50 in 0.7 s and back to
// 0 in 0.1 s, a small overshoot of 0.8 s in all. The duration passed in is ignored.
void LevelTargetScene::CustomizeOpenEffect(std::function<void()> action, float) {
    if (engine::Transform* panel = transform().Find(kPanel))
        if (auto* rect = panel->gameObject().GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({0, 1800});
    Slide({{-50, 0.7f}, {0, 0.1f}}, std::move(action));
}

// Lifts the panel to 50 in 0.2 s, then drops it to -1800 in 0.7 s, so it leaves on the side
// opposite to the one it came from. closedBack therefore waits for these 0.9 s.
void LevelTargetScene::CustomizeCloseEffect(std::function<void()> action, float) {
    Slide({{50, 0.2f}, {-1800, 0.7f}}, std::move(action));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LevelTargetScene, Field("UICanvas", &LevelTargetScene::UICanvas),
                         Field("BackgroundCanvasUI", &LevelTargetScene::BackgroundCanvasUI));

}  // namespace kestova
