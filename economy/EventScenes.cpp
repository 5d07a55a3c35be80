/*
 * Fills the popups of three timed events and opens them. Each scene reads its event's state once,
 * when it awakes or starts, and sets the texts, icons and countdown from it. The collect and
 * pass-level popups also pay a reward: the button ends the event without saving and then starts
 * the grant, whose save covers both. The win streak popup only displays its ladder. Widgets are
 * looked up by path, and a missing one is skipped so that the rest of the screen still works.
 */
#include "economy/EventScenes.h"

#include <algorithm>
#include <cmath>

#include "economy/ActivityCollectHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/EventGroups.h"
#include "economy/PassLevelRewardLevelHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/FileHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MetaConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SaleConfigs.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/BoosterNumberUI.h"
#include "ui/RichText.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

std::string Text(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

void SetText(engine::Transform& root, const std::string& path, const std::string& value) {
    engine::ui::Text* text = nullptr;
    if (TransformExtension::FindType(root, path, text)) text->SetText(value);
}

void StartCountdown(engine::Transform& root, const std::string& path, engine::TimeSpan span) {
    UIRemainLabel* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetString(span, nullptr);
}

void CloseScreen(BaseScene& scene) {
    MySceneManager::GetDefault().Close(&scene, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

std::shared_ptr<BehaveConfig> Behave() {
    auto config = BehaveConfig::GetDefault();
    return config ? config : std::make_shared<BehaveConfig>();
}

}  // namespace

// Whether the reward is due is settled here and captured by the button, so the label and the
// action agree for as long as the popup stays open.
void ActivityCollectScene::Awake() {
    SoundScene::Awake();
    engine::Transform& root = transform();
    auto config = Behave();
    const bool reward = ActivityCollectHelper::IsReward();
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/buy_btn", button)) {
        button->onClick().AddListener(*this, [this, reward] {
            // Asked again at the press, because the event can run out while the popup is open; the
            // button then only closes it.
            if (reward && ActivityCollectHelper::IsRunning()) {
                Collect();
            } else {
                CloseScreen(*this);
            }
        });
    }
    SetText(root, "Canvas/CommonPopup/bg/buy_btn/Text", Text(reward ? "btn_collect" : "btn_continue"));

    const float fill = ActivityCollectHelper::fillAmount();
    engine::ui::Image* bar = nullptr;
    engine::ui::Text* barLabel = nullptr;
    // Both the bar and its label must be found, otherwise neither is updated.
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/fillAmount", bar) &&
        TransformExtension::FindType(root, "Canvas/CommonPopup/bg/fillAmount/label", barLabel)) {
        barLabel->SetText(ActivityCollectHelper::fillAmountString());
        bar->SetFillAmount(fill);
    }
    if (auto* icons = TransformExtension::FindPath(root, "Canvas/CommonPopup/bg/icons")) {
        const auto stages = TransformExtension::GetChilds(*icons);
        const int n = int(stages.size());
        // Picks one picture by progress. With 4 stages, a fill of 0.5 gives index 2, and a full
        // bar gives 4, which is capped at 3. With no stages the index is 0, but the loop below has
        // nothing to touch.
        const int shown = std::max(0, std::min(n - 1, int(std::floor(fill * float(n)))));
        for (int i = 0; i < n; ++i) stages[size_t(i)]->gameObject().SetActive(i == shown);
    }
    RichText* tips = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/tips", tips)) {
        RichText::SpriteGroup group;
        engine::AssetRef<engine::Sprite> piece;
        // The same name serves as the path and for the sprite lookup, so the inline picture in the
        // tip is the piece this event collects.
        piece.path = ChartConfig::GetReal(ActivityCollectHelper::PieceName()) + ".png";
        piece.asset = FindUiSprite(piece.path);
        group.sprites.push_back(std::move(piece));
        tips->SetSpriteGroup(std::move(group));
        tips->SetText(Text("message_activity_collect_reward"));
    }
    engine::Transform* badge = TransformExtension::FindPath(root, "Canvas/CommonPopup/bg/reward");
    engine::ui::Image* badgeIcon = nullptr;
    if (badge && TransformExtension::FindType(root, "Canvas/CommonPopup/bg/reward/icon", badgeIcon)) {
        badgeIcon->SetSprite(FindUiSprite(config->ActivityCollectPackage.icon));
        // Without a tween runner the badge keeps the scale its template gives it.
        if (auto* tweens = engine::TweenRunner::For(world())) {
            TransformExtension::DOScale(*badge, 0.0f, 1.1f, 0.25f, 1.0f, 0.15f).PrependInterval(0.5f);
            auto breathe = tweens->CreateSequence();
            // Leaves room for the entrance above, which itself waits half a second. The interval
            // belongs to the repeated sequence, so each pass takes 1 + 0.5 + 0.5 = 2 seconds: a
            // rest, a slight swell and the way back.
            breathe.AppendInterval(1.0f);
            breathe.Append(engine::Scale(*badge, 1.03f, 0.5f));
            breathe.Append(engine::Scale(*badge, 1.0f, 0.5f));
            breathe.SetLoops(-1);
        }
    }
    StartCountdown(root, "Canvas/CommonPopup/bg/bg_time/time", ActivityCollectHelper::TimeSpan());
}

void ActivityCollectScene::Collect() {
    // Set before anything is granted, so a second press while the popup closes cannot pay twice.
    if (collected_) return;
    collected_ = true;
    // The event's end and the reward reach disk in the grant's one save.
    ActivityCollectHelper::Close(false);
    BoosterHelper::ShowBoosters(Behave()->ActivityCollectPackage, nullptr, MySceneManager::kGray);
    CloseScreen(*this);
}

// Shows the streak and the ladder as they stand on opening; nothing here changes the saved event.
void ContinueWinScene::Start() {
    SoundScene::Start();
    engine::Transform& root = transform();
    const int streak = ContinueWinRunningHelper::GetWinNumber();
    SetText(root, "Canvas/CommonPopup/bg/win_count",
            LocalizationHelper::Format(Text("ContinueWin_Number_Label"), {std::to_string(streak)}));
    StartCountdown(root, "Canvas/CommonPopup/bg/time", ContinueWinRunningHelper::TimeSpan());
    engine::Transform* list = TransformExtension::FindPath(root, "Canvas/CommonPopup/bg/bg3/Viewport/rewards");
    // The streak and the countdown are already set, so a template without the ladder still shows
    // those.
    if (!list) return;
    // Held: the configuration may be the temporary's only owner.
    const auto behave = Behave();
    const auto& rungs = behave->ContinueWinBoosters;
    engine::Transform* current = nullptr;
    for (size_t i = 0; i < rungs.size(); ++i) {
        // Marks the same entry that CurrentRung gives: a streak of 2 marks index 1. A streak of 0
        // marks none, and since GetWinNumber stops at the number of rungs, a longer streak marks
        // the last one.
        const bool next = streak == int(i) + 1;
        engine::GameObject* item = PrefabSource::Create(
            next ? "ui_continueWin_item_special.prefab" : "ui_continueWin_item_normal.prefab", list);
        // An item that cannot be made is left out and the rest of the ladder is still built.
        if (!item) continue;
        if (next) current = &item->transform();
        engine::ui::Image* icon = nullptr;
        if (!rungs[i].icon.empty() && TransformExtension::FindType(item->transform(), "icon", icon))
            icon->SetSprite(FindUiSprite(rungs[i].icon));
    }
    // With no streak, or when the marked item could not be made, the view starts at the first
    // entry.
    if (!current && list->childCount() > 0) current = list->GetChild(0);
    if (current) TransformExtension::CenterToSelected(current->gameObject().GetComponent<engine::ui::RectTransform>(), 0.01f);
}

// The reward is judged once on opening, from the levels gained since the one
// PassLevelRewardLevelHelper holds.
void PassLevelRewardScene::Awake() {
    SoundScene::Awake();
    engine::Transform& root = transform();
    auto config = Behave();
    const auto& items = config->PassLevelRewardBooster;
    size_t at = 0;
    for (auto* widget : gameObject().GetComponentsInChildren<BoosterNumberUI>(true)) {
        // Widgets and items are paired in order. Widgets left over keep what the template shows;
        // items left over are not shown but are still granted.
        if (at >= items.size()) break;
        widget->ReceiveMessage(items[at++]);
    }
    // With GetLevel at 20, a current level of 23 and a target of 5, 3 levels are passed: no reward
    // yet, and the tip says 2 are left.
    const int passed = KestovaHelper2::GetLastPlayLevel() - PassLevelRewardLevelHelper::GetLevel();
    const bool reward = passed >= config->PassLevelRewardLevel;
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/buy_btn", button)) {
        // The items are captured by copy, because the listener outlives this method's hold on the
        // configuration record.
        button->onClick().AddListener(*this, [this, reward, items] {
            // Also guards the case without a reward, so a second press does not close the popup
            // again.
            if (collected_) return;
            collected_ = true;
            CloseScreen(*this);
            if (!reward) return;
            // Ended with the grant, in its one save, rather than after the items' flight.
            PassLevelRewardLevelHelper::Close(false);
            // The configuration lists bare items, so they are wrapped in a package whose first two
            // fields stay empty. The captured copy is used, so the grant matches what the popup
            // was filled from.
            BoosterHelper::ShowBoosters(BoosterPackageConfig{"", "", items}, nullptr, MySceneManager::kGray);
        });
    }
    if (reward) {
        SetText(root, "Canvas/CommonPopup/bg/tips", Text("pass_level_reward_message"));
    } else {
        SetText(root, "Canvas/CommonPopup/bg/tips",
                LocalizationHelper::Format(Text("message_pass_level_reward_message"),
                                           {std::to_string(config->PassLevelRewardLevel - passed)}));
    }
    SetText(root, "Canvas/CommonPopup/bg/buy_btn/Text", Text(reward ? "btn_collect" : "btn_continue"));
    StartCountdown(root, "Canvas/CommonPopup/bg/bg_time/time", PassLevelRewardLevelHelper::TimeSpan());
}

// ---- opening ----

BaseScene* ActivityCollectHelper::ShowScene() {
    // Defined here, where the scene classes are known, so the helper can open its screen without
    // knowing them. This template's path comes from the settings record, while the other two are
    // constants.
    return MySceneManager::GetDefault().Popup<ActivityCollectScene>(
        EventGroups::Behave()->ActivityCollectScene, &SceneEffects::ScaleFadeInEffect,
        &SceneEffects::ScaleFadeOutEffect);
}

// ContinueWinRunningHelper::Open turns a null result into false, so the room entry does not count
// a screen that failed to open.
BaseScene* ContinueWinRunningHelper::ShowScene() {
    return MySceneManager::GetDefault().Popup<ContinueWinScene>(ContinueWinRunningHelper::kScene,
                                                                &SceneEffects::ScaleFadeInEffect,
                                                                &SceneEffects::ScaleFadeOutEffect);
}

// Hands back the popup as its base type, so callers do not depend on PassLevelRewardScene.
BaseScene* PassLevelRewardLevelHelper::ShowScene() {
    return MySceneManager::GetDefault().Popup<PassLevelRewardScene>(PassLevelRewardLevelHelper::kScene,
                                                                    &SceneEffects::ScaleFadeInEffect,
                                                                    &SceneEffects::ScaleFadeOutEffect);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ActivityCollectScene);
KESTOVA_DEFINE_COMPONENT(ContinueWinScene);
KESTOVA_DEFINE_COMPONENT(PassLevelRewardScene);

}  // namespace kestova
