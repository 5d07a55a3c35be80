#include "meta/StoryGuide.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "level/TutorialHelper.h"
#include "level/TutorialKeys.h"
#include "level/UITutorial.h"

namespace kestova {

StoryGuide::Action StoryGuide::GuideButtons(engine::ui::RectTransform& rect, const std::string& message,
                                            const std::string& dialog, engine::Vec2 position, Action end,
                                            float colorGray, float tutorialScale, bool hasHand) {
    // Arrows over the buttons come with the overlay's own arrow; the spotlight and the dialog say enough.
    (void)hasHand;
    auto buttons = rect.gameObject().GetComponentsInChildren<engine::ui::Button>(false);
    if (buttons.empty()) {
        engine::LogError("Story: \"" + rect.gameObject().name() + "\" has no button to guide a tap to");
        return {};
    }
    UITutorial* spot = TutorialHelper::ForceTransform(rect, colorGray, tutorialScale);
    if (!spot) return {};
    // The key lives on the spotlight, so a screen that goes mid-way gives the back key back.
    auto& keys = spot->gameObject().AddComponent<TutorialKeys>();
    keys.HoldBackKey("ForceButtonsTransform_" + std::to_string(rect.instanceId()));
    engine::GameObject* shown =
        message.empty() ? nullptr : TutorialHelper::ShowDialog(rect.transform(), message, position, dialog, false);

    struct State {
        bool done = false;
        engine::Handle<engine::GameObject> spot, dialog;
        std::vector<std::pair<engine::Handle<engine::ui::Button>, int>> listeners;
    };
    auto state = std::make_shared<State>();
    state->spot = engine::Handle<engine::GameObject>(spot->gameObject());
    if (shown) state->dialog = engine::Handle<engine::GameObject>(*shown);
    auto close = [state, end] {
        if (state->done) return;
        state->done = true;
        for (auto& [button, id] : state->listeners)
            if (engine::ui::Button* b = button.get()) b->onClick().RemoveListener(id);
        state->listeners.clear();
        TutorialHelper::DestoryDialog(state->dialog.get(), nullptr);
        // At once, so the next step's taps are not caught by a fading overlay.
        if (engine::GameObject* s = state->spot.get()) s->world().Destroy(*s);
        if (end) end();
    };
    for (engine::ui::Button* button : buttons)
        state->listeners.emplace_back(engine::Handle<engine::ui::Button>(*button),
                                      button->onClick().AddListener(*spot, close));
    return close;
}

void StoryGuide::Attention(engine::Transform& transform) {
    // A gentle pulse until the overlay's own attention effect is there to play.
    if (!engine::TweenRunner::For(transform.gameObject().world())) return;
    auto sequence = engine::TweenRunner::For(transform.gameObject().world())->CreateSequence();
    sequence.Append(engine::Scale(transform, 1.2f, 0.5f));
    sequence.Append(engine::Scale(transform, 1.0f, 0.5f));
    sequence.SetLoops(-1).SetTarget(engine::TargetOf(transform.gameObject()));
}

}  // namespace kestova
