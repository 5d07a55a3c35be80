/*
 * Offers a player who has run out of moves a way to go on, by paying or by watching a video, and
 * reports the choice through one answer callback. OnStart stores the callback and wires the
 * buttons; Buy, Watch and GiveUp all lead to Reply, which closes the popup and answers once.
 * Giving up during a win streak first swaps the popup for a warning of the same form, which takes
 * over the callback and the answered flag. Offer and the ElementConfig form of OnStart convert
 * between this class's types and those of the video helper.
 */
#include "level/OutOfMovesScene.h"

#include <algorithm>

#include "economy/ContinueWinRunningHelper.h"
#include "economy/KestovaVideoHelper.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/AudioHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/QuitGameConfirmScene.h"
#include "level/RoadText.h"
#include "ui/BoosterCounters.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;
// Ends in a slash, so names are added without one: "tips" becomes "Canvas/CommonPopup/bg/tips".
constexpr const char* kBg = "Canvas/CommonPopup/bg/";

// A child's path under the popup's background.
std::string UnderBg(const char* child) {
    return engine::JoinText(kBg, child);
}

// Null when nothing is found at the path, so callers test the result before wiring it.
engine::ui::Button* ButtonAt(engine::Transform& root, const std::string& path) {
    engine::ui::Button* button = nullptr;
    TransformExtension::FindType(root, path, button);
    return button;
}

}  // namespace

// Gives a copy of the configured entry, or nothing when there is no config, no entry or an
// unusable one. Buy takes its price only from here, so it is not asked to spend a negative amount.
std::optional<RevivalConfig> OutOfMovesScene::OfferFor(int number) {
    auto config = NormalConfig::GetPlatformOrDefault();
    if (!config || config->RevivalConfigs.empty()) return std::nullopt;
    const auto& list = config->RevivalConfigs;
    // Numbers past either end use the nearest entry: with three entries, 5 gives the last one and
    // -1 the first. The list is known not to be empty here, which the upper bound needs.
    const RevivalConfig& entry = list[std::size_t(std::clamp(number, 0, int(list.size()) - 1))];
    if (entry.booster_moneys < 0 || entry.step_number < 0) {
        engine::LogError("Revival offer " + std::to_string(number) + " has a negative price or move count; not offered");
        return std::nullopt;
    }
    return entry;
}

OutOfMovesScene* OutOfMovesScene::Open(bool video, const std::string& title, const GoalCounts& goals, int number,
                                       Answer answer) {
    const char* prefab = video ? kVideoPrefab : kPrefab;
    auto* popup = MySceneManager::GetDefault().Popup<OutOfMovesScene>(prefab, kScaleIn);
    if (!popup) {
        engine::LogError("The out-of-moves offer cannot be shown; the level is given up");
        // The caller waits for an answer to carry on, so a popup that cannot be shown counts as a
        // refusal.
        if (answer) answer(false, nullptr);
        return nullptr;
    }
    // Set before OnStart because GiveUp opens the warning from this same template.
    popup->prefab_ = prefab;
    popup->OnStart(title, goals, number, std::move(answer));
    return popup;
}

// The part shared by the offer and the give-up warning: title, buy button, reward icons and video
// button. The title is a text key, not the text itself. The close button is left to the caller, as
// it means something different in each form.
void OutOfMovesScene::OnStartInScene(const std::string& title, int number) {
    number_ = number;
    revival_ = OfferFor(number);
    engine::Transform& root = transform();
    RoadText::Set(root, UnderBg("tips"), RoadText::Get(title));
    if (engine::Transform* buy = root.Find(UnderBg("buy_btn"))) {
        // No configured offer: no buy button; the video and the give-up still work.
        buy->gameObject().SetActive(revival_.has_value());
        if (revival_) {
            RoadText::SetRich(*buy, "label", RoadText::Get("btn_buy") + " <img> " + std::to_string(revival_->booster_moneys));
            if (auto* button = buy->gameObject().GetComponent<engine::ui::Button>()) {
                // Listeners are cleared first so that one click leads to one Buy.
                button->onClick().RemoveAllListeners();
                button->onClick().AddListener(*this, [this] { Buy(); });
            }
        }
    }
    // One icon for each booster set of the offer; without an offer the row is left as it is.
    if (engine::Transform* rewards = root.Find(UnderBg("rewards")); rewards && revival_) {
        for (const InnerBoosterFields& set : revival_->configs) {
            engine::GameObject* made = PrefabSource::Create("out_of_moves_booster.prefab", rewards);
            engine::ui::Image* image = nullptr;
            if (made && TransformExtension::FindType(made->transform(), "booster", image))
                image->SetSprite(FindUiSprite(set.icon));
        }
    }
    if (engine::Transform* watch = root.Find(UnderBg("watch_btn"))) {
        RoadText::Set(*watch, "label", RoadText::Get("btn_wheel_label"));
        if (auto* button = watch->gameObject().GetComponent<engine::ui::Button>()) {
            button->onClick().RemoveAllListeners();
            button->onClick().AddListener(*this, [this] { Watch(); });
        }
    }
}

// The first form of the popup, where Close goes through GiveUp and may still bring up the warning.
void OutOfMovesScene::OnStart(const std::string& title, const GoalCounts& goals, int number, Answer answer) {
    answer_ = std::move(answer);
    AudioHelper::GetSound(world()).Play("out_of_moves.mp3");
    OnStartInScene(title, number);
    if (auto* close = ButtonAt(transform(), UnderBg("Close"))) {
        close->onClick().RemoveAllListeners();
        close->onClick().AddListener(*this, [this] { GiveUp(); });
    }
    if (engine::Transform* row = transform().Find(UnderBg("bg_targets/targets"))) {
        for (const auto& [name, count] : goals) {
            engine::GameObject* made = PrefabSource::Create("ui_mission_target", row);
            if (!made) break;
            auto* widget = made->GetComponent<MissionTargetUI>();
            if (!widget) widget = &made->AddComponent<MissionTargetUI>();
            widget->OnStart(name, count);
        }
    }
}

// Entry for callers that speak in ElementConfig and OutOfMovesAction. step_number is passed on as
// the number that picks the offer, and the unnamed int is not used.
void OutOfMovesScene::OnStart(const std::string& title, const std::vector<ElementConfig>& goals, int step_number,
                              int, OutOfMovesAction action) {
    // The give-up warning opens the same form again.
    if (gameObject().name().find("ForVideo") != std::string::npos) prefab_ = kVideoPrefab;
    GoalCounts counts;
    for (const ElementConfig& goal : goals) counts.emplace_back(goal.prefabName, goal.weight);
    Answer answer;
    // Wrapped only when there is an action, so that an empty one stays an empty answer and Reply
    // can skip it. The action takes a reference, so a refusal hands it a default config in place
    // of null.
    if (action)
        answer = [action = std::move(action)](bool success, const RevivalConfig* revival) {
            action(success, revival ? *revival : RevivalConfig{});
        };
    OnStart(title, counts, step_number, std::move(answer));
}

// The warning form: the goals give way to the streak icon, and Close now refuses for good.
// warning_ keeps GiveUp from raising a second warning.
void OutOfMovesScene::OnStart(const std::string& title, int number, Answer answer) {
    warning_ = true;
    answer_ = std::move(answer);
    OnStartInScene(title, number);
    if (engine::Transform* row = transform().Find(UnderBg("bg_targets/targets"))) {
        for (engine::Transform* child : row->children()) world().Destroy(child->gameObject());
        if (engine::GameObject* made = PrefabSource::Create("give_up_ui.prefab", row))
            if (auto* image = made->GetComponent<engine::ui::Image>())
                image->SetSprite(FindUiSprite(QuitGameConfirmScene::StreakIcon()));
    }
    if (auto* close = ButtonAt(transform(), UnderBg("Close"))) {
        close->onClick().RemoveAllListeners();
        close->onClick().AddListener(*this, [this] { Reply(false, nullptr); });
    }
    engine::ui::RectTransform* figure = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/SkeletonGraphic (woman)", figure))
        figure->SetAnchoredPosition({-555, -190});
}

// The one place that answers. The flag is set and the callback taken out before anything else, so
// a second click or a late video result finds nothing left to do.
void OutOfMovesScene::Reply(bool success, const RevivalConfig* revival) {
    if (*answered_) return;
    *answered_ = true;
    auto answer = std::move(answer_);
    answer_ = nullptr;
    // Copied before the close because the caller's pointer might refer to data owned by the popup.
    // The answer receives a pointer to this local, valid only during the call; it must copy what
    // it wants to keep.
    const std::optional<RevivalConfig> kept = revival ? std::optional<RevivalConfig>(*revival) : std::nullopt;
    // Closed before the answer runs, so whatever the answer opens does not meet this popup on the
    // stack.
    MySceneManager::GetDefault().Close(this, kScaleOut, kScaleIn);
    if (answer) answer(success, kept ? &*kept : nullptr);
}

// The offer is paid for through UseBooster, and the reply comes from its callback, not from the
// click. By then the popup may be gone, so it is looked up again through the handle.
void OutOfMovesScene::Buy() {
    if (!revival_ || *answered_) return;
    engine::Handle<OutOfMovesScene> self(*this);
    KestovaHelper::UseBooster(
        "booster_money",
        [self] {
            if (OutOfMovesScene* popup = self.get(); popup && popup->revival_) {
                const RevivalConfig bought = *popup->revival_;
                popup->Reply(true, &bought);
            }
        },
        revival_->booster_moneys);
}

// Opens the offer by way of the video helper, which takes ElementConfig goals. On a refusal the
// config it returns is dropped and the answer gets null, the same as Reply gives.
void OutOfMovesScene::Offer(const std::string& title, const GoalCounts& goals, int number, int faildNumber,
                            Answer answer) {
    std::vector<ElementConfig> elements;
    for (const auto& [name, count] : goals) elements.push_back({name, count});
    KestovaVideoHelper::ShowOutOfMoves(
        title, elements, number, faildNumber,
        [answer = std::move(answer)](bool success, const RevivalConfig& offer) {
            if (answer) answer(success, success ? &offer : nullptr);
        });
}

void OutOfMovesScene::Watch() {
    if (*answered_) return;
    engine::Handle<OutOfMovesScene> self(*this);
    KestovaVideoHelper::ShowSavemeVideoAd([self](bool completed) {
        OutOfMovesScene* popup = self.get();
        if (!completed || !popup) return;
        // The video's reward is fixed here and does not come from revival_, so watching works even
        // when no offer is configured.
        const RevivalConfig three{0, 3, {}};
        popup->Reply(true, &three);
    });
}

// With a streak running and at least one win, the player is warned before losing it; with a win
// count of 0, or from the warning itself, the refusal is final.
void OutOfMovesScene::GiveUp() {
    if (*answered_) return;
    if (!warning_ && ContinueWinRunningHelper::IsRunning() && ContinueWinRunningHelper::GetWinNumber() > 0) {
        auto* next = MySceneManager::GetDefault().Popup<OutOfMovesScene>(prefab_, kScaleIn);
        // answer_ is moved only once the warning exists. If it cannot be opened, the code falls
        // through to Reply with the callback still in place.
        if (next) {
            next->prefab_ = prefab_;
            // Both popups share one flag, so they count as a single question: after either has
            // replied, the other's buttons do nothing.
            next->answered_ = answered_;
            next->OnStart("message_give_up", number_, std::move(answer_));
            answer_ = nullptr;
            MySceneManager::GetDefault().Close(this, kScaleOut);
            return;
        }
    }
    Reply(false, nullptr);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(OutOfMovesScene, Field("UICanvas", &OutOfMovesScene::UICanvas),
                         Field("BackgroundCanvasUI", &OutOfMovesScene::BackgroundCanvasUI));

}  // namespace kestova
