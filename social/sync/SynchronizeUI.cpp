/*
 * Runs one card of the chooser, where a choice takes two taps: the first selects the card, centres
 * it and hides the other, the second confirms it through the synchroniser. Whether the card's
 * "Close" button is active is the only record of the selection. Choose and Cancel hold a raycaster
 * token while they animate, and neither starts while one is held.
 */
#include "social/sync/SynchronizeUI.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseScene.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
#include "social/sync/SynchronizeHelper.h"

namespace kestova {

namespace {

std::string Localized(const char* key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

void SetText(engine::Transform& root, const std::string& path, const std::string& text) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

// Scales (and moves, when given) over the card's 0.2 s; at once when the world runs no tweens.
void Animate(engine::Transform& t, float scale, std::optional<float> x, std::function<void()> done = nullptr) {
    if (engine::TweenRunner::For(t.gameObject().world()) == nullptr) {
        t.SetLocalScale({scale, scale, scale});
        if (x) {
            auto p = t.localPosition();
            p.x = *x;
            t.SetLocalPosition(p);
        }
        // Without tweens the follow-up runs inside this call, so a hide or a token release is done
        // before Animate returns.
        if (done) done();
        return;
    }
    // Only the scale carries the follow-up; the move lasts equally long.
    auto tween = engine::Scale(t, scale, SynchronizeUI::kDuration);
    if (done) tween.OnComplete(std::move(done));
    if (x) engine::LocalMoveX(t, *x, SynchronizeUI::kDuration);
}

// Fills the first {0} only: "Level {0}" with 12 gives "Level 12". A pattern without it is returned
// unchanged.
std::string Format(std::string pattern, const std::string& value) {
    const auto at = pattern.find("{0}");
    if (at == std::string::npos) return pattern;
    return pattern.replace(at, 3, value);
}

}  // namespace

std::string SynchronizeUI::GroupDigits(long long number) {
    std::string digits = std::to_string(number < 0 ? 0 : number);
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. With three digits or fewer the loop does not run.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

int SynchronizeUI::ShownLevel(const GameDataHelper& copy) {
    const Json level = copy.GetGroupValue("player", "lastPlayLevel", Json());
    // Tested before the signed case, because is_number_integer is true for unsigned values too. 12
    // shows 12, while 0 and 3,000,000,000 show 1.
    if (level.is_number_unsigned()) {
        const auto n = level.get<std::uint64_t>();
        return n >= 1 && n <= 2147483647u ? static_cast<int>(n) : 1;
    }
    if (level.is_number_integer()) {
        const auto n = level.get<std::int64_t>();
        return n >= 1 && n <= 2147483647 ? static_cast<int>(n) : 1;
    }
    if (level.is_number_float()) {
        const double d = level.get<double>();
        // 12.0 shows 12 and 12.5 shows 1. The range is tested before the cast, which is undefined
        // for a value that does not fit.
        return std::isfinite(d) && d >= 1 && d <= 2147483647.0 && d == std::floor(d) ? static_cast<int>(d) : 1;
    }
    return 1;
}

void SynchronizeUI::OnStart(GameDataHelper& gameDataHelper, SynchronizeUI& synchronizeUI,
                            BaseScene& synchronizeScene, std::function<void()> action) {
    // Not owned: the chooser holds the cloud copy, and the other is the live saved game.
    copy_ = &gameDataHelper;
    other_ = engine::Handle<SynchronizeUI>(&synchronizeUI);
    scene_ = engine::Handle<BaseScene>(&synchronizeScene);
    action_ = std::move(action);

    engine::Transform& t = transform();
    // Read before the card first moves, as DORevert brings it back to this place. The zero scale
    // then makes the card grow in.
    localPositionX = t.localPosition().x;
    t.SetLocalScale({0, 0, 0});
    DORevert();

    SetText(t, "level_bg/level", Format(Localized("ui_level"), std::to_string(ShownLevel(gameDataHelper))));
    const auto inventory = BoosterHelper::Inventory();
    SetText(t, "coin/Text", GroupDigits(inventory->GetBoosterNumber(gameDataHelper, "booster_coins")));
    SetText(t, "cash/Text", GroupDigits(inventory->GetBoosterNumber(gameDataHelper, "booster_money")));

    engine::ui::Button* choose = nullptr;
    engine::ui::Button* close = nullptr;
    // Both buttons or neither: a card lacking one still shows its numbers but takes no taps.
    if (!TransformExtension::FindType(t, "choose_btn", choose) || !TransformExtension::FindType(t, "Close", close))
        return;
    choose->onClick().AddListener(*this, [this] { Choose(); });
    close->onClick().AddListener(*this, [this] { Cancel(); });
}

void SynchronizeUI::SetLabel(const char* key) { SetText(transform(), "choose_btn/Text", Localized(key)); }

// Returns the card to its unselected look and place. It is activated first, because DOHide may
// have switched it off.
void SynchronizeUI::DORevert() {
    SetLabel("btn_choose");
    gameObject().SetActive(true);
    Animate(transform(), 1.0f, localPositionX);
}

void SynchronizeUI::DOCenter() {
    SetLabel("btn_sure");
    gameObject().SetActive(true);
    Animate(transform(), 1.1f, 0.0f);
}

void SynchronizeUI::DOHide() {
    gameObject().SetActive(true);
    // The card may be gone before the tween ends, so the follow-up holds a handle and not the
    // card.
    engine::Handle<engine::GameObject> go(gameObject());
    Animate(transform(), 0.0f, std::nullopt, [go] {
        if (go) go->SetActive(false);
    });
}

void SynchronizeUI::Choose() {
    if (!scene_ || !copy_) return;
    BaseScene& scene = *scene_;
    // Only read by touches: a held token keeps the chooser still.
    if (!scene.heldRaycasters().empty()) return;
    std::string token;
    scene.AppendGraphicRaycaster(token);
    engine::Transform* close = transform().Find("Close");
    // An active "Close" means that this card is already selected, so this tap confirms it. The
    // token is not given back on this path.
    if (close && close->gameObject().activeSelf()) {
        // Copied first, because ChooseData closes the chooser and this card may go with it. The
        // follow-up runs only if the choice took.
        auto action = action_;
        if (SynchronizeHelper::Get().ChooseData(*copy_) && action) action();
        return;
    }
    DOCenter();
    if (other_) other_->DOHide();
    onHint.Invoke("ui_synchronize_message_select");
    // Without the button there is no animation to give the token back at its end, so it is given
    // back now.
    if (!close) {
        scene.DeleteGraphicRaycaster(token);
        return;
    }
    close->gameObject().SetActive(true);
    close->SetLocalScale({0, 0, 0});
    engine::Handle<BaseScene> sceneHandle = scene_;
    // Touches come back once the button is fully shown, so a quick second tap cannot confirm by
    // accident.
    Animate(*close, 1.0f, std::nullopt, [sceneHandle, token] {
        if (sceneHandle) sceneHandle->DeleteGraphicRaycaster(token);
    });
}

void SynchronizeUI::Cancel() {
    if (!scene_) return;
    BaseScene& scene = *scene_;
    if (!scene.heldRaycasters().empty()) return;
    std::string token;
    scene.AppendGraphicRaycaster(token);
    onHint.Invoke("ui_synchronize_message");
    engine::Transform* close = transform().Find("Close");
    engine::Handle<BaseScene> sceneHandle = scene_;
    if (close) {
        engine::Handle<engine::GameObject> closeGo(close->gameObject());
        // The button is switched off only after it has shrunk, and until then Choose would read
        // the card as selected; the token is held until that moment.
        Animate(*close, 0.0f, std::nullopt, [closeGo, sceneHandle, token] {
            if (closeGo) closeGo->SetActive(false);
            if (sceneHandle) sceneHandle->DeleteGraphicRaycaster(token);
        });
    } else {
        scene.DeleteGraphicRaycaster(token);
    }
    // Both cards go back, since selecting this one had hidden the other.
    DORevert();
    if (other_) other_->DORevert();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SynchronizeUI);

}  // namespace kestova
