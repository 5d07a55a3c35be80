/*
 * Fills the lives popup from the inventory and carries out its ways to more lives. OnStart chooses
 * between two layouts: buying or watching a video when no life is left, and the club button
 * otherwise. It also hands the countdown label to ServerHeartHelper, whose elapsed callback runs
 * OnStart again, so each step there must bear repeating. Buy and Watch both end in AddLives, which
 * grants and closes the popup, while Club closes it without granting.
 */
#include "level/HeartTipScene.h"

#include "economy/BoosterHelper.h"
#include "economy/KestovaVideoHelper.h"
#include "economy/OpenScreens.h"
#include "economy/ServerHeartHelper.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/GeneralConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/LevelRoadHooks.h"
#include "level/RoadText.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;
constexpr const char* kLife = "booster_life";

void Show(engine::Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

void OnClick(engine::Transform* t, const engine::Object& owner, std::function<void()> action) {
    auto* button = t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return;
    // Every refill replaces the action, so one click runs it once.
    button->onClick().RemoveAllListeners();
    // The listener is registered with its owner, because the actions passed in here capture the
    // popup itself.
    button->onClick().AddListener(owner, std::move(action));
}

}  // namespace

HeartTipScene* HeartTipScene::Open(std::function<void()> callback) {
    auto* popup = MySceneManager::GetDefault().Popup<HeartTipScene>(kPrefab, kScaleIn, kScaleOut);
    // The popup is absent when it cannot be made; callers must expect a null result too.
    if (popup) popup->OnStart(std::move(callback));
    return popup;
}

void HeartTipScene::OnStart(std::function<void()> callback) {
    // The argument is taken by value, so a refill that passes callback_ itself hands over a copy
    // and this move does not lose it.
    callback_ = std::move(callback);
    auto inventory = BoosterHelper::Inventory();
    const bool unlimited = inventory->IsFreeing(kLife);
    const int64_t lives = inventory->GetBoosterNumber(kLife);
    auto config = NormalConfig::GetPlatformOrDefault();
    engine::Transform& root = transform();
    const std::string bg = "Canvas/CommonPopup/bg/";
    engine::Transform* buy = root.Find(bg + "buttons/buy_btn");
    engine::Transform* watch = root.Find(bg + "buttons/watch_btn");
    // Hidden first on every fill, because a refill may follow one that showed it. When the
    // countdown brings lives from 0 to 1, the offer ends and the button must go.
    Show(watch, false);
    // Unlimited lives rule out the offer even when the counted number is 0.
    const bool offer = !unlimited && lives == 0;
    if (buy) {
        Show(buy, offer);
        if (offer) {
            RoadText::SetRich(
                *buy, "label",
                RoadText::Get("btn_buy") + " <img> " + std::to_string(config ? config->Life_Money : 0));
            OnClick(buy, *this, [this] { Buy(); });
            // Reached only while lives are offered, so the showing is reported just when the
            // button really appears.
            if (watch && KestovaVideoHelper::IsDailyLifeVideoAvailable()) {
                KestovaVideoHelper::UploadAnalytics("life_video_btn_showing");
                Show(watch, true);
                RoadText::Set(*watch, "label", RoadText::Get("btn_wheel_label"));
                OnClick(watch, *this, [this] { Watch(); });
            }
        }
        Show(root.Find(bg + "layouts/desc"), !offer);
        Show(root.Find("Canvas/LeftTop"), offer);
        engine::Transform* club = root.Find(bg + "buttons/free_btn");
        Show(club, !offer);
        OnClick(club, *this, [this] { Club(); });
    }
    // Unlimited lives leave the count blank, as the heart sprite below tells them apart.
    RoadText::Set(root, bg + "layouts/icon/Text", unlimited ? "" : "x" + std::to_string(lives));
    engine::ui::Image* heart = nullptr;
    if (TransformExtension::FindType(root, bg + "layouts/icon", heart))
        heart->SetSprite(FindUiSprite(unlimited ? "icon_heart_merga_free.png" : "icon_heart_merga.png"));
    if (engine::Transform* caption = root.Find(bg + "layouts/text_time")) {
        RoadText::Set(
            root, bg + "layouts/text_time",
            RoadText::Get(unlimited ? "ui_more_life_message_free_life" : "ui_more_life_message_next_life"));
        // The caption goes when lives are full and not unlimited, since there is then nothing to
        // wait for.
        Show(caption, unlimited || !ServerHeartHelper::Get().IsFull());
    }
    UIRemainLabel* countdown = nullptr;
    if (TransformExtension::FindType(root, bg + "layouts/bg_time/time", countdown)) {
        // The helper keeps these callbacks beyond this call. Handles let them do nothing once the
        // label or the popup is gone.
        engine::Handle<UIRemainLabel> label(*countdown);
        engine::Handle<HeartTipScene> self(*this);
        RemainLabelTarget target{[label](engine::TimeSpan left, std::function<void()> done) {
                                     if (label) label->SetString(left, std::move(done));
                                 },
                                 [label](const std::string& text) {
                                     if (label) label->SetString(text);
                                 }};
        // When the time runs out the popup is filled again, which reads the new number of lives
        // and registers the label for the next wait.
        ServerHeartHelper::Get().UpdateLabel(target, [self] {
            if (HeartTipScene* popup = self.get()) popup->OnStart(popup->callback_);
        });
    }
}

void HeartTipScene::Buy() {
    // The price comes from the same setting, with the same fallback, as the one written on the
    // button.
    auto config = NormalConfig::GetPlatformOrDefault();
    engine::Handle<HeartTipScene> self(*this);
    KestovaHelper::UseBooster(
        "booster_money",
        [self] {
            // Five lives come with a purchase; a watched video gives one.
            if (HeartTipScene* popup = self.get()) popup->AddLives(5);
        },
        config ? config->Life_Money : 0);
}

void HeartTipScene::Watch() {
    engine::Handle<HeartTipScene> self(*this);
    // Shared by every copy of the callback, so repeated reports of one view grant a single life.
    // An uncompleted report leaves it false.
    auto once = std::make_shared<bool>(false);
    KestovaVideoHelper::ShowDailyLifeVideo([self, once](bool completed) {
        HeartTipScene* popup = self.get();
        if (!completed || *once || !popup) return;
        *once = true;
        popup->AddLives(1);
    });
}

void HeartTipScene::AddLives(int number) {
    // The flag is not cleared again, so one popup grants once even if a purchase and a video both
    // report success.
    if (adding_) return;
    adding_ = true;
    BoosterPackageConfig package;
    package.boosters.push_back({kLife, number, 0});
    // The callback goes along with the effect; it is not called here.
    BoosterHelper::ShowBoostersEffect(package, callback_, true);
    // The level start popup, if open, is closed along with this one.
    if (BaseScene* start = OpenScreens::Get().Find(ScreenKind::LevelStartPopup))
        MySceneManager::GetDefault().Close(start);
    MySceneManager::GetDefault().Close(this, kScaleOut, kScaleIn);
}

void HeartTipScene::Club() {
    // The callback does not run on this path. The team screen is requested after the close, and
    // only if a hook is installed.
    MySceneManager::GetDefault().Close(this, kScaleOut, kScaleIn);
    auto& hooks = LevelRoadHooks::Get();
    if (hooks.showTeamScene) hooks.showTeamScene();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(HeartTipScene, Field("UICanvas", &HeartTipScene::UICanvas),
                         Field("BackgroundCanvasUI", &HeartTipScene::BackgroundCanvasUI));

}  // namespace kestova
