/*
 * Decides on room entry whether a version reward is due, and runs the popup in its two forms, the
 * reward and the update prompt. ShowVersionBonus compares the running version with two records,
 * one in the player prefs and one in the saved game, and opens the popup for a configured reward
 * version above both. The button there leads to Collect, which grants the booster and then runs
 * the stored callback; that callback moves both records forward. The update prompt shares the
 * template and the labels but grants nothing.
 */
#include "economy/VersionRewardScene.h"

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ConfigEnvironment.h"
#include "framework/EscapeButtonControler.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

namespace {

void SetText(engine::Transform& root, const char* path, const std::string& value) {
    engine::ui::Text* text = nullptr;
    if (TransformExtension::FindType(root, path, text)) text->SetText(value);
}

// Both the grant and the effect in Collect build their package here, so what the player sees
// matches what was given.
BoosterPackageConfig Reward() {
    return {"", "", {BoosterConfig{"booster_life", 0, VersionRewardScene::kRewardMinutes}}};
}

}  // namespace

void VersionRewardScene::UpdateUI(const std::string& title_text, const std::string& message_text,
                                  const std::string& button_text) {
    engine::Transform& root = transform();
    SetText(root, "Canvas/background/bg/title_bg/title", title_text);
    SetText(root, "Canvas/background/bg/bg2/Scroll View/Viewport/Content/message", message_text);
    SetText(root, "Canvas/background/bg/reward_bg/reward_button/label", button_text);
    // The label comes from the same constant as the grant, so changing kRewardMinutes changes
    // both.
    SetText(root, "Canvas/background/bg/reward_bg/reward_label", KestovaHelper2::NumbersMinutes(kRewardMinutes));
}

void VersionRewardScene::OnStart(const std::string& title_text, const std::string& message_text,
                                 const std::string& button_text, std::function<void()> then) {
    UpdateUI(title_text, message_text, button_text);
    then_ = std::move(then);
    // The reward form hides the close button, which leaves collecting as the way out the popup
    // itself offers.
    if (auto* close = TransformExtension::FindPath(transform(), "Canvas/background/bg/close_button"))
        close->gameObject().SetActive(false);
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/background/bg/reward_bg/reward_button", button)) {
        button->gameObject().AddComponent<EscapeButtonControler>();
        button->onClick().AddListener(*this, [this] { Collect(); });
    }
}

void VersionRewardScene::Collect() {
    // The button can still be pressed while the popup fades out; without this flag a second press
    // would grant again.
    if (collected_) return;
    collected_ = true;
    // The members are still read after this call, so closing must not destroy the scene at once.
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect);
    // The grant and the collected version reach disk in one save (the one `then` makes).
    BoosterHelper::GrantPackage(Reward());
    // A callback passed to the reward form has to save the game itself, because the save below
    // runs just when there is none.
    if (then_)
        then_();
    else
        GameDataHelper::Get().Save();
    BoosterHelper::ShowBoostersEffect(Reward(), nullptr, false);
}

void VersionRewardScene::OnStart(const std::string& title_text, const std::string& message_text,
                                 const std::string& button_text, const std::string& storeUrl, bool force,
                                 std::function<void()> then) {
    UpdateUI(title_text, message_text, button_text);
    if (auto* close = TransformExtension::FindPath(transform(), "Canvas/background/bg/close_button")) {
        // A forced prompt has no close button and gets no escape handler, and its callback is
        // never run.
        close->gameObject().SetActive(!force);
        engine::ui::Button* closeButton = close->gameObject().GetComponent<engine::ui::Button>();
        if (!force && closeButton) {
            close->gameObject().AddComponent<EscapeButtonControler>();
            closeButton->onClick().AddListener(*this, [this, then = std::move(then)] {
                // Added on the click, before the close begins, so the callback waits for the
                // closed state; Collect, in contrast, runs its callback straight away.
                AddListener([then](const std::string& state, BaseScene*) {
                    if (state == _Closed && then) then();
                });
                // The update prompt opens over the title screen on the front stack, the reward on the default one.
                for (auto* stack : MySceneManager::All())
                    if (stack->Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect)) break;
            });
        }
    }
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/background/bg/reward_bg/reward_button", button))
        button->onClick().AddListener(*this, [storeUrl] {
            if (storeUrl.empty())
                PlatformHelper::OnMarketJoin();
            else
                engine::Device::Instance().OpenURL(storeUrl);
        });
}

namespace KestovaHelper3 {

// Example: running 1.4.0, prefs 1.2.0, saved game 1.0.0, reward versions 1.1.0 and 1.3.0. The
// first is not above 1.2.0 and is skipped; 1.3.0 is above both records and opens the popup.
bool ShowVersionBonus() {
    const Json saved = GameDataHelper::Get().GetValue("version", "0.0.0");
    const std::string reward = SavedValue::ToText(saved).value_or("0.0.0");
    const std::string last = PlayerPrefsHelper::TryGetString("version").value_or("");
    const std::string running = ConfigEnvironment::Get().AppVersion();
    // Holds its own copy of the version because the popup's callback uses it long after this
    // function has returned.
    auto remember = [running] {
        PlayerPrefsHelper::SetString("version", running);
        PlayerPrefsHelper::Store().Save();
    };
    if (last.empty()) {
        // A fresh install (or a restored save on one) only remembers the version.
        remember();
        return false;
    }
    // After a downgrade the prefs keep the higher version, so going back up to it does not count
    // as an update.
    if (!VersionText::IsHigher(running, last)) return false;
    if (VersionText::IsHigher(running, reward)) {
        auto config = PlatformNormalConfig::GetPlatformOrDefault();
        // The first match returns, so an update that passes several reward versions still gives
        // one reward; collecting then records the running version and covers the rest.
        for (const auto& v : config->version_rewards) {
            if (!VersionText::IsHigher(v, last) || !VersionText::IsHigher(v, reward)) continue;
            auto* scene = MySceneManager::GetDefault().Popup<VersionRewardScene>(
                kVersionRewardScene, &SceneEffects::ScaleFadeInEffect, &SceneEffects::ScaleFadeOutEffect);
            if (!scene) {
                engine::LogError(
                    engine::JoinText("Version reward: the template ", kVersionRewardScene, " is missing"));
                // Neither record has changed here, so the next room entry tries again.
                return false;
            }
            auto title = LocalizationHelper::Get("version")->GetString("title_update_version");
            auto button = LocalizationHelper::Get("NormalRegions")->GetString("btn_collect");
            scene->OnStart(title, config->GetUpdateVersionString(last), button, [running, remember] {
                // The saved game first: a kill before the install remembers it cannot grant twice.
                GameDataHelper::Get().SetValue("version", running);
                GameDataHelper::Get().Save();
                remember();
            });
            // Both records stay old until the player collects; if the game is quit with the popup
            // open, it is offered again.
            return true;
        }
    }
    // Reached when no reward is due. The prefs move forward, so later entries stop at the first
    // comparison, while the version in the saved game stays as it was.
    remember();
    return false;
}

}  // namespace KestovaHelper3

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(VersionRewardScene);

}  // namespace kestova
