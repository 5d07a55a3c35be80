/*
 * Fills the event's screen and carries one exchange from the tap to the reward. A tap on an
 * exchangeable entry goes to UpdateTheme(), which closes this screen and makes sure the apartment
 * is open; Exchange() then shows the unlock popup there. Once paid, BuildActivityHelper::Build()
 * saves the result before ShowReward() animates it, so the animation only presents what is already
 * recorded. The later steps run in callbacks that can outlive the screen, which is why they hold
 * handles and copies and test them before use.
 */
#include "meta/BuildActivityScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "meta/BuildActivityHelper.h"
#include "meta/ContextMenuUnlock.h"
#include "meta/DecorationHelper.h"
#include "meta/MaterialSprite.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "ui/EventButtons.h"
#include "ui/KestovaHelper2.h"
#include "ui/LayerHelper.h"
#include "ui/RichText.h"
#include "ui/SceneEffectHelper.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

constexpr const char* kPopup = "Canvas/CommonPopup/";

// A missing image or an unknown sprite leaves the prefab's own picture in place.
void SetIcon(engine::Transform& root, const std::string& path, const std::string& sprite) {
    engine::ui::Image* image = nullptr;
    if (!TransformExtension::FindType(root, path, image)) return;
    if (auto found = FindUiSprite(sprite)) image->SetSprite(found);
}

// Adds one item entry under the list's content. Missing labels or icons are skipped one by one;
// only a missing prefab drops the entry.
void Entry(engine::Transform& content, const char* kind, const BuildThemeConfig& item,
           std::function<void()> tap) {
    engine::GameObject* made = PrefabSource::Create(kind, &content);
    if (!made) {
        engine::LogError(std::string("The build event's entry \"") + kind + "\" is missing");
        return;
    }
    engine::Transform& root = made->transform();
    RichText* title = nullptr;
    if (TransformExtension::FindType(root, "reward_title", title)) {
        title->richText = true;
        title->SetText(LocalizationHelper::Get("ActivityRegions")->GetString(item.title));
    }
    SetIcon(root, "reward_icon", item.icon());
    engine::ui::Text* price = nullptr;
    if (TransformExtension::FindType(root, "booster_number", price))
        price->SetText(std::to_string(item.number));
    // Built items pass an empty function and so get no listener.
    if (!tap) return;
    if (auto* button = made->GetComponent<engine::ui::Button>()) button->onClick().AddListener(*made, tap);
}

// Icons are numbered from 1 like the rungs. The result is null when the overlay has no such icon,
// and callers test for it.
engine::ui::Image* OverlayIcon(engine::Transform& root, int rung) {
    engine::ui::Image* icon = nullptr;
    TransformExtension::FindType(root, "build_reward_icon_" + std::to_string(rung), icon);
    return icon;
}

}  // namespace

// The remaining time and description are filled in even without a usable configuration; the bar,
// rungs and entries need one.
void BuildActivityScene::Start() {
    auto config = BuildActivityHelper::Config();
    engine::Transform& root = transform();
    UIRemainLabel* remain = nullptr;
    if (TransformExtension::FindType(root, std::string(kPopup) + "remain_time", remain))
        remain->SetString(BuildActivityHelper::GetRemainLabel(), {});
    RichText* description = nullptr;
    if (TransformExtension::FindType(root, std::string(kPopup) + "description", description))
        description->SetText(
            LocalizationHelper::Get("ActivityRegions")->GetString("booster_build_activity_description"));
    if (!config) return;
    const float saved = BuildActivityHelper::GetProgressInData();
    engine::ui::RectTransform* progress = nullptr;
    if (TransformExtension::FindType(root, std::string(kPopup) + "progress", progress)) {
        // Full progress is 1050 wide, so a saved 0.5 gives 525; the height is kept.
        progress->SetSizeDelta({saved * 1050.0f, progress->sizeDelta().y});
        engine::TweenManager* tweens = engine::TweenRunner::For(world());
        for (size_t i = 0; i < config->build_rewards.size(); ++i) {
            const BuildReward& rung = config->build_rewards[i];
            engine::Transform* icon = TransformExtension::FindPath(
                progress->transform(), "build_reward_icon_" + std::to_string(i + 1));
            if (!icon) continue;
            auto position = icon->localPosition();
            // Rungs are placed on a scale of 1090, slightly longer than the bar's: a rung at 0.5
            // sits at x 545.
            icon->SetLocalPosition({rung.reward_progress * 1090.0f, position.y, position.z});
            if (auto* button = icon->gameObject().GetComponent<engine::ui::Button>()) {
                // The listener runs after Start() has let go of the configuration, so it owns a
                // copy of the boosters and checks that the icon still exists.
                engine::Handle<engine::GameObject> at(icon->gameObject());
                const auto boosters = rung.reward_progress_package.boosters;
                button->onClick().AddListener(*this, [at, boosters] {
                    if (at) LayerHelper::CreateBoosters(at->transform(), boosters);
                });
            }
            // A rung counts as reached when the saved progress equals it. Reached rungs turn gray
            // and stay still; the others shake.
            const bool reached = saved >= rung.reward_progress;
            TransformExtension::SetGrayTransform(icon, reached);
            if (reached || !tweens) continue;
            // Each icon waits its own while between shakes, so they do not move together.
            auto shake = tweens->CreateSequence();
            // Drawn once per icon and part of the looped sequence, so the same wait comes back
            // before each of its shakes.
            shake.AppendInterval(world().visualRandom().Range(0.0f, 5.0f));
            shake.Append(TransformExtension::DOShakeRotateZ(*icon, 1, 2, 0.2f));
            shake.SetLoops(-1).SetTarget(engine::TargetOf(icon->gameObject()));
        }
    }
    engine::Transform* content =
        TransformExtension::FindPath(root, std::string(kPopup) + "Scroll View/Viewport/Content");
    if (!content) return;
    engine::Handle<BuildActivityScene> self(*this);
    // These point into the configuration's own list, which the local shared pointer keeps alive to
    // the end of Start().
    std::vector<const BuildThemeConfig*> gray, waiting, light;
    for (const auto& item : config->buildItemConfigs) {
        // Only items of the configuration's current style are listed.
        if (item.style != config->style) continue;
        // Tested first because Build() also sets a look on the placement, so a built item would
        // otherwise count as themed and be offered again. Gray entries can be exchanged, waiting
        // ones have no look on their placement yet, light ones are done.
        if (BuildActivityHelper::IsBuilt(item))
            light.push_back(&item);
        else if (BuildActivityHelper::IsThemed(item))
            gray.push_back(&item);
        else
            waiting.push_back(&item);
    }
    for (const auto* item : gray) {
        // The tap comes after Start() has returned, so it carries the item by value instead of the
        // pointer.
        const BuildThemeConfig copy = *item;
        Entry(*content, kGray, copy, [self, copy] {
            if (self) self->UpdateTheme(copy);
        });
    }
    for (const auto* item : waiting) {
        engine::Handle<engine::GameObject> at(content->gameObject());
        // The tap only explains that the placement is still empty; the toast appears at the list's
        // position, or at the origin if the list has gone.
        Entry(*content, kWaiting, *item, [at] {
            MemoryStringExtensions::showAsToast(LocalizationHelper::Get("ActivityRegions")
                                                    ->GetString("message_build_activity_error_no_base_build"),
                                                at ? at->transform().position() : engine::Vec3{},
                                                "toast_message_ui.prefab", 2.0f);
        });
    }
    for (const auto* item : light) Entry(*content, kLight, *item, {});
}

void BuildActivityScene::UpdateTheme(const BuildThemeConfig& chosen) {
    // The entry that asked goes with this screen.
    const BuildThemeConfig item = chosen;
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect,
                                       &SceneEffects::ScaleFadeInEffect);
    // With the apartment already open the exchange starts at once. If its screen is not there, the
    // code falls through and joins the room as from anywhere else.
    if (DecorationHelper::IsApartmentRoom())
        if (RoomScene* room = RoomScene::Current()) return Exchange(*room, item);
    // JoinToRoom() is given no room id, so the apartment is recorded as the last played room
    // before the call.
    DecorationHelper::SetLastPlayRoomId(DecorationHelper::ApartmentRoomId);
    KestovaHelper::JoinToRoom(
        [item] {
            // Looked up again here because the room screen exists only after joining.
            if (RoomScene* room = RoomScene::Current()) Exchange(*room, item);
        },
        true);
}

void BuildActivityScene::Exchange(RoomScene& room, const BuildThemeConfig& item) {
    std::string key;
    // Blocks input until the popup is created. The key is filled in by this call, so the callback
    // below must copy it afterwards.
    KestovaHelper2::AppendInputBusy(key);
    if (RoomSprite* placed = room.roomDetails())
        if (auto* child = placed->transform().Find(item.object_id))
            TransformExtension::CenterToSelected(
                child->gameObject().GetComponent<engine::ui::RectTransform>(), 0.05f);
    engine::TweenManager* tweens = engine::TweenRunner::For(room.world());
    engine::Handle<RoomScene> held(room);
    auto open = [key, held, item] {
        // Released before the checks, so that a missing room or popup does not leave input
        // blocked.
        KestovaHelper2::DeleteInputBusy(key);
        RoomScene* scene = held.get();
        engine::Transform* canvas = scene && scene->UICanvas ? &scene->UICanvas->transform() : nullptr;
        engine::GameObject* popup = canvas ? PrefabSource::Create(kUnlock, canvas) : nullptr;
        auto* unlock = popup ? popup->GetComponent<ContextMenuUnlock>() : nullptr;
        if (!unlock) {
            engine::LogError(std::string("The unlock popup \"") + kUnlock + "\" is missing");
            return;
        }
        unlock->OnStart(*scene, item, [held, item](bool paid) {
            if (!paid) return;
            // Comes before the test of the room: a paid item is recorded even if the screen has
            // gone, and its rung then waits in the saved list for RewardPending().
            const auto change = BuildActivityHelper::Build(item);
            RoomScene* room = held.get();
            if (!room) return;
            ShowReward(*room, change.old, change.now, change.rung);
            if (auto* at = TransformExtension::FindPath(room->transform(), BuildActivityHelper::kButton))
                if (auto* button = at->gameObject().GetComponent<BuildActivityUI>()) button->UpdateUI();
        });
    };
    // Without a tween manager there is nothing to wait with, so the popup opens directly and input
    // is released all the same.
    if (!tweens) return open();
    tweens->CreateSequence().AppendInterval(0.1f).AppendCallback(open);
}

// Runs as a chain: the overlay fades in, the bar fills, the passed rung shakes, then the reward
// popup opens while the overlay fades out. Each break in the chain leads to popOut or finish, so
// the rung is still offered and input is released.
void BuildActivityScene::ShowReward(RoomScene& room, float old, float now, int rung) {
    auto config = BuildActivityHelper::Config();
    engine::Transform* canvas = room.UICanvas ? &room.UICanvas->transform() : nullptr;
    engine::GameObject* overlay = canvas ? PrefabSource::Create(kReward, canvas) : nullptr;
    engine::ui::Image* bar = nullptr;
    if (!overlay || !config || !TransformExtension::FindType(overlay->transform(), "progress", bar)) {
        engine::LogError(std::string("The reward overlay \"") + kReward + "\" or its bar is missing");
        // Without its picture the rung is still paid.
        if (rung > 0) {
            BuildActivityHelper::OpenRungReward(rung);
            BuildActivityHelper::Close();
        }
        if (overlay) room.world().Destroy(*overlay);
        return;
    }
    engine::TweenManager* tweens = engine::TweenRunner::For(room.world());
    bar->SetFillAmount(BuildActivityHelper::Bar(old, *config));
    std::string key;
    KestovaHelper2::AppendInputBusy(key);
    // The rung passed by this exchange lies above the old progress, so it keeps its colour until
    // it shakes.
    for (size_t i = 0; i < config->build_rewards.size(); ++i)
        if (auto* icon = OverlayIcon(overlay->transform(), int(i) + 1))
            TransformExtension::SetGrayTransform(&icon->transform(),
                                                 old > config->build_rewards[i].reward_progress);
    engine::Handle<engine::GameObject> held(*overlay);
    engine::Handle<engine::ui::Image> fill(*bar);
    // Worked out now so that the callbacks need no configuration.
    const float target = BuildActivityHelper::Bar(now, *config);
    // The one place where input is released; every path after the block above must end here.
    auto finish = [held, key, rung] {
        KestovaHelper2::DeleteInputBusy(key);
        if (rung > 0) BuildActivityHelper::Close();
        if (held) held->world().Destroy(*held);
    };
    // The reward popup opens first. If the overlay has gone there is no fade to wait for, and
    // finish is called directly.
    auto popOut = [held, finish, rung] {
        if (rung > 0) BuildActivityHelper::OpenRungReward(rung);
        if (held)
            SceneEffectHelper::ScaleFadeOutEffect(held->transform(), finish);
        else
            finish();
    };
    SceneEffectHelper::ScaleFadeInEffect(
        overlay->transform(), [tweens, held, fill, target, now, rung, popOut] {
            // Without tweens or overlay the animation is skipped, but the rung is still paid
            // through popOut.
            if (!tweens || !held) return popOut();
            auto sequence = tweens->CreateSequence();
            sequence.Append(engine::TweenTo<float>(
                *tweens, [fill] { return fill ? fill->fillAmount() : 0.0f; },
                [fill](float v) {
                    if (fill) fill->SetFillAmount(v);
                },
                target, 0.5f));
            sequence.AppendInterval(0.5f);
            // After an exchange Build() has already saved this same value, so writing it again
            // changes nothing.
            sequence.AppendCallback([now] { BuildActivityHelper::SetProgressInData(now); });
            if (rung > 0) {
                if (auto* icon = OverlayIcon(held->transform(), rung))
                    sequence.Append(TransformExtension::DOShakeRotateZ(icon->transform(), 1, 3, 0.5f));
                sequence.AppendInterval(0.1f);
            }
            sequence.AppendCallback(popOut);
        });
}

}  // namespace kestova

namespace kestova {

// Both canvases are inherited through SoundScene; this class declares no fields of its own.
KESTOVA_DEFINE_COMPONENT(BuildActivityScene, Field("UICanvas", &BuildActivityScene::UICanvas),
                         Field("BackgroundCanvasUI", &BuildActivityScene::BackgroundCanvasUI));

}  // namespace kestova
