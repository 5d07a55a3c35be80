/*
 * Runs the quit confirmation in up to two stages, each its own popup of the same prefab. Open
 * shows the first and OnStart picks its free-life or normal panel. When the player confirms, Quit
 * closes that popup and either runs the give-up callback or, while a win streak is running, passes
 * it to a second popup set up by OnStartInScene. That one shows what the streak holds, and
 * confirming there runs the callback. The callback has one owner at a time, moved from stage to
 * stage.
 */
#include "level/QuitGameConfirmScene.h"

#include "economy/ContinueWinRunningHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SaleConfigs.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/SceneBoundUI.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;

// Null is accepted, so a node that was not found is skipped.
void Show(engine::Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

}  // namespace

// The win number counts from 1 and the list from 0: with three boosters, win 1 reads entry 0 and
// win 3 entry 2, while win 0 (index -1) and win 4 (index 3) give an empty name.
std::string QuitGameConfirmScene::StreakIcon() {
    auto behave = BehaveConfig::GetPlatformOrDefault();
    const int index = ContinueWinRunningHelper::GetWinNumber() - 1;
    if (!behave || index < 0 || index >= int(behave->ContinueWinBoosters.size())) return {};
    return behave->ContinueWinBoosters[std::size_t(index)].icon;
}

QuitGameConfirmScene* QuitGameConfirmScene::Open(bool isFree, std::function<void()> callback) {
    auto* popup = MySceneManager::GetDefault().Popup<QuitGameConfirmScene>(kPrefab, kScaleIn);
    // Without a popup the callback is dropped unrun, so nothing is given up; callers must expect
    // null.
    if (!popup) {
        engine::LogError("The quit confirmation cannot be shown; the level goes on");
        return nullptr;
    }
    popup->OnStart(isFree, std::move(callback));
    return popup;
}

void QuitGameConfirmScene::OnStart(bool isFree, std::function<void()> callback) {
    callback_ = std::move(callback);
    engine::Transform* normal = transform().Find("Canvas/CommonPopup/bg/normal");
    engine::Transform* free = transform().Find("Canvas/CommonPopup/bg/free_life");
    engine::Transform* special = transform().Find("Canvas/CommonPopup/bg/speaical");
    // The panels switch together or not at all: if one is missing, all keep their prefab state,
    // yet the quit button is still wired below.
    if (normal && free && special) {
        Show(free, isFree);
        Show(normal, !isFree);
        Show(special, false);
    }
    engine::ui::Button* quit = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/CommonPopup/bg/quit_btn", quit))
        quit->onClick().AddListener(*this, [this] { Quit(); });
}

void QuitGameConfirmScene::OnStartInScene(std::function<void()> callback) {
    // Marks this popup as the second stage, which stops Quit from opening a third.
    warning_ = true;
    callback_ = std::move(callback);
    engine::Transform* normal = transform().Find("Canvas/CommonPopup/bg/normal");
    engine::Transform* free = transform().Find("Canvas/CommonPopup/bg/free_life");
    engine::Transform* special = transform().Find("Canvas/CommonPopup/bg/speaical");
    engine::ui::Image* icon = nullptr;
    engine::ui::Text* message = nullptr;
    // The checks run left to right, so special is known to be non-null before it is dereferenced.
    if (normal && free && special && TransformExtension::FindType(*special, "give_up_ui", icon) &&
        TransformExtension::FindType(*special, "message", message)) {
        icon->SetSprite(FindUiSprite(StreakIcon()));
        message->SetText(LocalizationHelper::Get("NormalRegions")->GetString("message_give_up"));
        Show(free, false);
        Show(normal, false);
        Show(special, true);
    }
    engine::ui::Button* quit = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/CommonPopup/bg/quit_btn", quit)) {
        // Clearing first leaves Quit as the one listener added from code.
        quit->onClick().RemoveAllListeners();
        quit->onClick().AddListener(*this, [this] { Quit(); });
    }
    engine::ui::RectTransform* figure = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/SkeletonGraphic (woman)", figure))
        figure->SetAnchoredPosition({-555, -190});
}

void QuitGameConfirmScene::Quit() {
    // The give-up runs once, from the stage the player confirms in.
    if (answered_) return;
    answered_ = true;
    // Taken into a local before Close, so the steps after it need no member of this popup.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    // Decided before closing, while this popup's own state is still read.
    const bool streak =
        !warning_ && ContinueWinRunningHelper::IsRunning() && ContinueWinRunningHelper::GetWinNumber() > 0;
    MySceneManager::GetDefault().Close(this, kScaleOut, kScaleIn);
    if (streak) {
        auto* next = MySceneManager::GetDefault().Popup<QuitGameConfirmScene>(kPrefab, kScaleIn);
        if (next) {
            next->OnStartInScene(std::move(callback));
            return;
        }
    }
    // Reached with no streak, in the second stage, or when the warning could not be shown; the
    // callback is moved away only once a next popup exists, so it is still intact here.
    if (callback) callback();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(QuitGameConfirmScene, Field("UICanvas", &QuitGameConfirmScene::UICanvas),
                         Field("BackgroundCanvasUI", &QuitGameConfirmScene::BackgroundCanvasUI));

}  // namespace kestova
