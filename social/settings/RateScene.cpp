/*
 * Runs the rate popup from its first display to the reward. Start fixes whether a reward applies,
 * locks both buttons and plays a short star animation; a star tap reaches Picked, which unlocks
 * the buttons and binds them to that number. Fewer than five stars, or the no button, lead through
 * Decline to the report popup. Five stars open the rating page, and the time away, handed to
 * Returned, decides between saving the rating and showing a failure message. Callbacks hold
 * handles, since the popup can close before they run.
 */
#include "social/settings/RateScene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/AppActiveHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/NormalExtensions.h"
#include "framework/PlatformHelper.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "framework/backend/MySystemHelper.h"
#include "social/settings/ReportScene.h"
#include "ui/MessageBoxScene.h"
#include "ui/Switches.h"

namespace kestova {

namespace {

std::string Text(const char* key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

void SetLive(engine::ui::Button* button, bool live) {
    if (!button) return;
    button->SetInteractable(live);
    TransformExtension::SetGrayTransform(&button->transform(), !live);
}

}  // namespace

RateScene* RateScene::Open() {
    return MySceneManager::GetDefault().Popup<RateScene>(kTemplate, &SceneEffects::ScaleFadeInEffect);
}

bool RateScene::Rewarding(int hour, const std::string& country) {
    const auto config = PlatformNormalConfig::GetPlatformOrDefault();
    if (!config->RatingReward) return false;
    const auto& countries = config->RatingCountrys;
    // In a listed country with a window of 9 to 18, hours 10 to 17 withhold the reward while 9 and
    // 18 still grant it; an unlisted country is not held to the window.
    const bool listed = std::find(countries.begin(), countries.end(), country) != countries.end();
    // A window whose start is not below its end withholds nothing.
    const bool withheld = listed && hour > config->RatingStartHours && hour < config->RatingEndHours;
    return !withheld;
}

void RateScene::Start() {
    SoundScene::Start();
    engine::Transform& root = transform();
    UIRateStar* stars = nullptr;
    if (!TransformExtension::FindType(root, kStars, stars)) return;
    stars_ = engine::Handle<UIRateStar>(*stars);
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(root, kNo, button)) no_ = engine::Handle<engine::ui::Button>(*button);
    if (TransformExtension::FindType(root, kYes, button)) yes_ = engine::Handle<engine::ui::Button>(*button);

    // Decided once and kept, so the text shown here and the grant in Returned agree even if the
    // hour changes while the popup is open.
    rewarding_ = Rewarding(MySystemHelper::Now().Hour(), PlatformHelper::GetCountry());
    engine::ui::Text* desc = nullptr;
    if (TransformExtension::FindType(root, kDesc, desc)) {
        const auto normal = NormalConfig::GetDefault();
        const int64_t number = normal ? normal->RatingRewardConfig.number : 0;
        desc->SetText(rewarding_ ? LocalizationHelper::Format(Text("ui_rate_reward_message"),
                                                              {"x" + NormalExtensions::ToLongString(number)})
                                 : Text("ui_rate_message"));
    }
    // Locked until a star is picked; Picked also adds their listeners.
    SetLive(no_.get(), false);
    SetLive(yes_.get(), false);
    engine::Handle<RateScene> self(*this);
    stars->OnStart([self](int n) {
        if (RateScene* s = self.get()) s->Picked(n);
    });

    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    // Added only after the tween manager is known to exist, because the matching delete runs from
    // the sequence's OnComplete; raycaster_ ties the two calls together.
    AppendGraphicRaycaster(raycaster_);
    auto light = [self](int n) {
        return [self, n] {
            if (RateScene* s = self.get(); s && s->stars_) s->stars_->UpdateNumber(n);
        };
    };
    auto sequence = tweens->CreateSequence();
    sequence.AppendInterval(1.0f);
    // After the first second each round shows 0 stars, then 5, for 0.2 seconds each: 1.0 + 2 * 0.4
    // = 1.8 seconds in all, and OnComplete sets the row back to 0.
    for (int round = 0; round < 2; ++round)
        sequence.AppendCallback(light(0)).AppendInterval(0.2f).AppendCallback(light(5)).AppendInterval(0.2f);
    sequence.OnComplete([self] {
        RateScene* s = self.get();
        if (!s) return;
        if (s->stars_) s->stars_->UpdateNumber(0);
        s->DeleteGraphicRaycaster(s->raycaster_);
    });
    sequence.SetTarget(engine::TargetOf(gameObject()));
}

void RateScene::Picked(int stars) {
    chosen_ = stars;
    SetLive(no_.get(), true);
    SetLive(yes_.get(), true);
    engine::Handle<RateScene> self(*this);
    if (auto* yes = yes_.get()) {
        // Each pick captures its own number; without the removal, a pick of 3 followed by one of 5
        // would leave two listeners to run on one tap.
        yes->onClick().RemoveAllListeners();
        yes->onClick().AddListener(*this, [self, stars] {
            RateScene* s = self.get();
            if (!s) return;
            if (stars < 5) return s->Decline();
            PlatformHelper::OnRateUs();
            AppActiveHelper::Get().Append([self](float seconds) {
                if (RateScene* again = self.get()) return again->Returned(seconds);
                // Closed some other way meanwhile: rated, without the reward.
                if (seconds > kRatedAfterSeconds) {
                    GameDataHelper::Get().SetGroupValue("Rating", "Rated", true);
                    GameDataHelper::Get().Save();
                }
            });
        });
    }
    if (auto* no = no_.get()) {
        no->onClick().RemoveAllListeners();
        no->onClick().AddListener(*this, [self] {
            if (RateScene* s = self.get()) s->Decline();
        });
    }
}

void RateScene::Decline() {
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
    ReportScene::Open({}, "Support");
}

void RateScene::Returned(float seconds) {
    // Strictly longer: exactly 4.0 seconds still counts as not rated.
    if (seconds > kRatedAfterSeconds) {
        GameDataHelper::Get().SetGroupValue("Rating", "Rated", true);
        GameDataHelper::Get().Save();
        // Read before Close, so no member is touched once the popup is being torn down.
        const bool grant = rewarding_;
        const bool closed =
            MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
        // The reward needs a successful close and the config that names it; the rating itself is
        // already saved by now.
        if (closed && grant)
            if (const auto normal = NormalConfig::GetDefault()) BoosterHelper::ShowBoosters(normal->RatingRewardConfig, {});
        return;
    }
    // Too short a visit does not close the rate popup, so its yes button can be tried again after
    // the message.
    auto* box = MySceneManager::GetDefault().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                    &SceneEffects::ScaleFadeInEffect);
    if (!box) return;
    box->OnStart(Text("title_rate_faild"), Text("message_rate_faild"), Text("btn_ok"), [] {
        MySceneManager::GetDefault().Close(&SceneEffects::ScaleFadeOutEffect, {}, {}, 0.78f);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(RateScene, Field("UICanvas", &RateScene::UICanvas),
                         Field("BackgroundCanvasUI", &RateScene::BackgroundCanvasUI));

}  // namespace kestova
