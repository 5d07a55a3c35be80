/*
 * Runs the room screen: it builds the room inside the scroll view, wires the heads-up buttons and
 * passes placement editing between the room and the context menu. Awake subscribes the screen to
 * the room events, and each handler acts only on the screen that Current() returns. OnStart makes
 * the screen current and fills the handles for room, start button and menu, which later methods
 * check before use. Edit requests arrive as events or static calls and end in the Internal
 * methods, which set the shared inEdit flag that EscHandler reads. UpdateRoom and
 * ShowRoomCompleted span several frames, so they hold handles and continue through callbacks.
 */
#include "meta/RoomScene.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "board/model/LevelConfig.h"
#include "board/model/ParticleSystemHelper.h"
#include "board/model/SupportConfig.h"
#include "economy/CurrentLevel.h"
#include "economy/OpenScreens.h"
#include "economy/SpendingFlows.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/AudioHelper.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "framework/SavedValue.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/HeartTipScene.h"
#include "level/LevelRun.h"
#include "meta/ContextMenu.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/MaterialSprite.h"
#include "meta/MetaHooks.h"
#include "meta/MyStoryHelper.h"
#include "ui/BackgroundCanvas.h"
#include "ui/KestovaHelper2.h"
#include "ui/LayerHelper.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

// Ends in a slash, because relative paths such as "LeftTop/Life" are appended directly to it.
constexpr const char* kBack = "FrontCanvas/Background/";

std::string Text(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key);
}

// The same file may be loaded as plain text or as parsed config. A config is dumped back to a
// string, so callers parse one form; nullopt means neither kind was found under that name.
std::optional<std::string> LoaderText(const std::string& name) {
    if (auto text = LoaderHelper::Get().GetAsset<engine::TextAsset>(name)) return text->text();
    if (auto config = LoaderHelper::Get().GetAsset<engine::ConfigAsset>(name)) return config->data().dump();
    return std::nullopt;
}

}  // namespace

// Uses the cached handle while it still resolves, otherwise asks OpenScreens and caches the
// answer. A screen that has joined in Awake is therefore found even before its OnStart has run.
// Null when no room screen is registered.
RoomScene* RoomScene::Current() {
    if (_current) return _current.get();
    auto* found = dynamic_cast<RoomScene*>(OpenScreens::Get().Find(ScreenKind::RoomScreen));
    if (found) _current = engine::Handle<RoomScene>(found);
    return found;
}

// The flag is static and can outlive a screen, so it counts only while there is a room screen.
bool RoomScene::BeCovered() {
    return Current() && RoomEvents::covered;
}

// The OpenScreens registry is not touched, so the next Current() call asks it again.
void RoomScene::ResetForTests() {
    _current = {};
    RoomEvents::playing = false;
    RoomEvents::inEdit = false;
    RoomEvents::covered = false;
}

std::vector<std::string> RoomScene::GetPrefabs() const {
    return {"FrontCanvas/Background/LeftTop/Life",
            "FrontCanvas/Background/LeftTop/Money",
            "FrontCanvas/Background/LeftTop/Coins",
            "FrontCanvas/Background/RightTop/ProgressBar",
            "FrontCanvas/Background/RightTop/setting_btn",
            "FrontCanvas/Background/LeftBottom/home_btn",
            "FrontCanvas/Background/LeftBottom/clan_btn",
            "FrontCanvas/Background/LeftBottom/apartment_btn",
            "FrontCanvas/Background/LeftBottom/back_btn",
            "FrontCanvas/Background/LeftLayouts/SafeButtonUI",
            "FrontCanvas/Background/LeftLayouts/BuildActivityUI",
            "FrontCanvas/Background/RightBottom/start_btn",
            "FrontCanvas/Background/RightLayouts/SaleButtonUI",
            "FrontCanvas/Background/RightLayouts/EmailButtonUI"};
}

// The screen joins OpenScreens before it subscribes, because the handlers compare against
// Current(), which may have to find it there.
void RoomScene::Awake() {
    VisableScene::Awake();
    OpenScreens::Get().Join(ScreenKind::RoomScreen, *this);
    ListenToRoomEvents();
}

// With two room screens alive, one event reaches both, but only one passes the check. Without it a
// static such as Unlock would run twice on the current screen. Handlers that call statics need no
// `this` and capture just the check.
void RoomScene::ListenToRoomEvents() {
    // Every room screen listens; the one showing handles.
    auto mine = [this] { return Current() == this; };
    RoomEvents::startEdit.Subscribe(*this, [this, mine](const std::string& placement) {
        if (mine()) StartEditInternal(placement);
    });
    RoomEvents::popupUnlock.Subscribe(*this, [this, mine](const std::string& placement) {
        if (mine()) PopupUnlockInternal(placement);
    });
    RoomEvents::unlocked.Subscribe(*this, [mine](const std::string& placement) {
        if (mine()) Unlock(placement);
    });
    RoomEvents::endEdit.Subscribe(*this, [mine] {
        if (mine()) EndEdit();
    });
    RoomEvents::previewEdit.Subscribe(*this, [mine](const std::string& placement, const std::string& themeId,
                                                    const std::string& prefab, bool selected) {
        if (mine()) PreviewEdit(placement, themeId, prefab, selected);
    });
    RoomEvents::previewEditEnd.Subscribe(*this,
                                         [mine](const std::string& placement, const std::string& themeId) {
                                             if (mine()) PreviewEditEnd(placement, themeId);
                                         });
    RoomEvents::updateIconState.Subscribe(*this, [mine] {
        if (mine()) UpdateIconState();
    });
    RoomEvents::placementPressed.Subscribe(*this, [this, mine](engine::Transform& placement) {
        if (mine()) SelectPlacement(placement);
    });
    DecorationHelper::onProgressChanged.Subscribe(*this, [this, mine](float progress, float total) {
        if (mine()) DrawProgress(*this, progress, total);
    });
    DecorationHelper::onRoomRewarded.Subscribe(*this, [mine](const std::string& roomId) {
        if (mine()) ShowRoomCompleted(roomId);
    });
}

// Selects the first look found below the placement and stops there. A placement with no look has
// nothing to select, so its unlock popup opens instead, with the object's name serving as the
// placement id.
void RoomScene::SelectPlacement(engine::Transform& placement) {
    for (auto* look : placement.gameObject().GetComponentsInChildren<CommoditySprite>(false)) {
        look->Select(true);
        return;
    }
    PopupUnlockInternal(placement.gameObject().name());
}

void RoomScene::Start() {
    // Our cameras are orthographic already.
    AddListener([this](const std::string& state, BaseScene*) {
        // Resume runs only when the covered flag is set, so a screen shown without having been
        // hidden before does not resume anchors that nobody paused.
        if (state == _Hiding) {
            RoomEvents::covered = true;
            ContextMenuAnchor::Pause();
        } else if (state == _Showed && RoomEvents::covered) {
            RoomEvents::covered = false;
            ContextMenuAnchor::Resume();
        }
    });
    // INT_MIN is the smallest order value there is, so no other handler can be appended with a
    // lower one. OnDestroy binds the same object and method again to remove it.
    EscapeInputHelper::Get().Append(PressBackEventHandler::Bind(this, &RoomScene::EscHandler), INT_MIN);
}

void RoomScene::OnDestroy() {
    // Must come before _current is cleared, since the comparison relies on it. A screen that is no
    // longer current leaves the flag alone, as it then describes another screen.
    if (Current() == this) RoomEvents::covered = false;
    if (_current.get() == this) _current = {};
    // The helper can be gone before the screen is, and then there is nothing to remove the handler
    // from.
    if (EscapeInputHelper::Exists())
        EscapeInputHelper::Get().Remove(PressBackEventHandler::Bind(this, &RoomScene::EscHandler));
    VisableScene::OnDestroy();
}

// Replaces whatever screen was cached and starts it as neither playing nor covered. Without a
// scroll view it returns early, leaving the buttons unwired and the handles empty; a missing room
// template is only logged, and the buttons are still wired.
void RoomScene::OnStart() {
    _current = engine::Handle<RoomScene>(this);
    RoomEvents::playing = false;
    RoomEvents::covered = false;
    if (auto* ui = engine::ui::UiSystem::Find(world())) ui->UpdateCanvases();
    engine::Transform* background = TransformExtension::FindPath(transform(), "BackgroundCanvas");
    engine::ui::ScrollRect* scroll =
        background ? background->gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true) : nullptr;
    if (!scroll) {
        engine::LogWarning("Room screen without a scroll view shows no room");
        return;
    }
    if (auto* canvas = background->gameObject().GetComponent<BackgroundCanvas>())
        DecorationHelper::UpdateRoomCanvas(*canvas);
    auto detail = KestovaHelper2::GetRoomAsset<engine::TemplateAsset>(kRoomDetail);
    auto tree = detail ? detail->GetTemplate() : nullptr;
    if (tree) {
        // The template names the viewport by its child's name.
        if (!scroll->viewport)
            if (auto* v = scroll->transform().Find("Viewport"))
                if (auto* rect = v->gameObject().GetComponent<engine::ui::RectTransform>())
                    scroll->viewport = engine::Handle<engine::ui::RectTransform>(rect);
        // Without a viewport the room is placed directly under the scroll view, so it is still
        // shown.
        engine::Transform* viewport =
            scroll->viewport ? &scroll->viewport->transform() : &scroll->transform();
        engine::GameObject& room = engine::Instantiate(world(), *tree, viewport);
        // A fixed name, whatever the template's root is called, in the form Unity gives to
        // instantiated objects.
        room.SetName("RoomDetail(Clone)");
        if (auto* sprite = room.GetComponent<RoomSprite>()) _roomDetails = engine::Handle<RoomSprite>(sprite);
        // The scroll view moves its content, so the new room has to be assigned here before
        // ScrollTo can have an effect on it.
        if (auto* rect = room.GetComponent<engine::ui::RectTransform>())
            scroll->content = engine::Handle<engine::ui::RectTransform>(rect);
    } else {
        engine::LogError("The room \"" + DecorationHelper::GetLastPlayRoomId() + "\" has no " + kRoomDetail);
    }
    WireHeadsUp();
    engine::ui::Button* start = nullptr;
    if (TransformExtension::FindType(transform(), kStartButton, start)) {
        _startButton = engine::Handle<engine::ui::Button>(start);
        UpdateButtonStart();
    }
    ContextMenu* menu = nullptr;
    if (TransformExtension::FindType(transform(), kContextMenu, menu))
        _contextMenu = engine::Handle<ContextMenu>(menu);
}

// A button that the layout lacks is skipped, so the others still get wired. The listeners are
// added with this screen as their owner.
void RoomScene::WireHeadsUp() {
    auto wire = [this](const std::string& path, std::function<void()> tap) {
        engine::ui::Button* button = nullptr;
        if (!TransformExtension::FindType(transform(), kBack + path, button)) return;
        button->onClick().AddListener(*this, std::move(tap));
    };
    wire("LeftTop/Life", [] { HeartTipScene::Open(nullptr); });
    wire("LeftTop/Money", [] { KestovaHelper::ShowStore("", nullptr); });
    wire("LeftTop/Coins", [] {
        MySceneManager::GetDefault().Popup<BaseScene>(
            "Scenes/CoinsTipScene.prefab",
            [](BaseScene& scene, float duration, std::function<void()> action) {
                // Forwards to the scene's own opening effect; the two arguments change places,
                // because CustomizeOpenEffect takes the action first.
                scene.CustomizeOpenEffect(std::move(action), duration);
            });
    });
    wire("RightTop/ProgressBar", [this] { ShowProgressHelp(); });
    wire("RightTop/setting_btn", [] { MetaHooks::OpenSettings(); });
    wire("LeftBottom/home_btn", [this] { onLeave.Invoke(Exit::TownMap); });
    wire("LeftBottom/clan_btn", [] { MetaHooks::OpenClub(); });
    // Both the button and the hook are needed: calling an empty std::function would throw.
    if (auto* clan = transform().Find(std::string(kBack) + "LeftBottom/clan_btn");
        clan && MetaHooks::Get().decorateClubButton)
        MetaHooks::Get().decorateClubButton(clan->gameObject());
    wire("LeftBottom/apartment_btn", [this] { onLeave.Invoke(Exit::Apartment); });
    wire("LeftBottom/back_btn", [this] { onLeave.Invoke(Exit::TownRoom); });
    wire("RightLayouts/EmailButtonUI", [] { MetaHooks::OpenInbox(); });

    const bool apartment = DecorationHelper::IsApartmentRoom();
    const bool apartmentOpen = SavedValue::ToBool(
        GameDataHelper::Get().GetGroupValue(DecorationHelper::ApartmentRoomId, "available", Json()));
    // The apartment button shows only outside the apartment and once that room is saved as
    // available; the back button shows only inside it. The two are therefore never visible
    // together.
    if (auto* t = TransformExtension::FindPath(transform(), std::string(kBack) + "LeftBottom/apartment_btn"))
        t->gameObject().SetActive(!apartment && apartmentOpen);
    if (auto* t = TransformExtension::FindPath(transform(), std::string(kBack) + "LeftBottom/back_btn"))
        t->gameObject().SetActive(apartment);

    float progress = 0, total = 0;
    DecorationHelper::GetProgress(DecorationHelper::GetLastPlayRoomId(), progress, total);
    // A room without a total is drawn as 0 of 10, so the fill is 0 / 10 = 0 and Percent gets a
    // total other than zero.
    if (total == 0) {
        total = 10;
        progress = 0;
    }
    DrawProgress(*this, progress, total);
}

// The fill is a fraction, so 3 of 12 gives 0.25, and a zero total gives 0 instead of a division by
// zero. Fill and label are looked up separately, so one still updates when the other is missing.
void RoomScene::DrawProgress(RoomScene& scene, float progress, float total) {
    engine::Transform* bar = TransformExtension::FindPath(scene.transform(), kProgressBar);
    if (!bar) return;
    engine::ui::Image* image = nullptr;
    if (TransformExtension::FindType(*bar, "Image", image))
        image->SetFillAmount(total == 0 ? 0 : progress / total);
    engine::ui::Text* text = nullptr;
    if (TransformExtension::FindType(*bar, "Image/Text", text))
        text->SetText(DecorationHelper::Percent(progress, total));
}

void RoomScene::ShowProgressHelp() {
    engine::Transform* bar = TransformExtension::FindPath(transform(), kProgressBar);
    engine::Transform* pointer = bar ? TransformExtension::FindPath(*bar, "pointer") : nullptr;
    if (!pointer) return;
    float progress = 0, total = 0;
    DecorationHelper::GetProgress(DecorationHelper::GetLastPlayRoomId(), progress, total);
    // A total of 0 counts as unfinished and is never divided by; 12 of 12 gives 1 and selects the
    // completed text.
    const bool done = total > 0 && progress / total >= 1;
    std::string key;
    if (DecorationHelper::IsApartmentRoom())
        key = done ? "message_build_apartment_progress_help_completed"
                   : "message_build_apartment_progress_help";
    else
        key = done ? "message_build_progress_help_completed" : "message_build_progress_help";
    LayerHelper::CreateMessage(*pointer, "message_no_role_flip_ui.prefab", Text(key), {}, {});
}

// Looks up the player's level, so level 12 reads "Normals/12.json", then sets the button's
// picture, label and press handler to match. Call it again when the level changes, because the
// handler captures the level and config by value.
void RoomScene::UpdateButtonStart() {
    engine::ui::Button* button = _startButton.get();
    if (!button) return;
    const int level = KestovaHelper2::GetLastPlayLevel();
    const std::string name = "Normals/" + std::to_string(level) + ".json";
    std::optional<LevelConfig> config;
    if (auto text = LoaderText(name)) config = LevelConfig::FromJson(*text, name);
    if (config) {
        // Any other Hard value keeps the normal picture. Without a config, or when the sprite is
        // not found, the button keeps the picture it has.
        std::string image = "normal_start_btn.png";
        if (config->Hard == "Hard") image = "hard_start_btn.png";
        if (config->Hard == "SuperHard") image = "super_hard_start_btn.png";
        if (auto* own = button->gameObject().GetComponent<engine::ui::Image>())
            if (auto sprite = FindUiSprite(image)) own->SetSprite(sprite);
    }
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(button->transform(), "Text", label))
        label->SetText(std::to_string(level));
    // Stays false unless the level config and the support config both load and parse and the
    // version check passes. A missing support config therefore counts as unsupported.
    bool supported = false;
    if (config)
        if (auto support = LoaderText(std::string(SupportConfig::kAssetName)))
            if (auto parsed = SupportConfig::FromJson(*support, SupportConfig::kAssetName))
                supported = config->IsSupportVersion(*parsed);
    // Earlier listeners go first; otherwise a second update would make one press act for both the
    // old and the new level. This also drops listeners that other code has put on the button.
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener(*this, [config, supported, level] {
        // No config means there is no such level to play; a config that is present but unsupported
        // shows the low-version text.
        if (!config || !supported) {
            MemoryStringExtensions::showAsToast(Text(config ? "message_low_version" : "message_out_of_level"),
                                                {0, 0, 0}, "toast_message_ui.prefab", 2.0f);
            return;
        }
        // Each press hands over a fresh clone, so the captured config stays as it was for the next
        // press.
        KestovaHelper3::OpenStartPopup({"Normals", level, config->Clone(), false, {}, {}, {}});
    });
}

// Outside editing it does nothing and returns false. During editing it returns true, whether or
// not there is a menu to pass the press to.
bool RoomScene::EscHandler() {
    if (!RoomEvents::inEdit) return false;
    if (auto* menu = _contextMenu.get()) menu->EscHandler();
    return true;
}

// This and the static calls below act on the current room screen and do nothing to a room when
// there is none.
void RoomScene::StartEdit(const std::string& placement) {
    if (auto* scene = Current()) scene->StartEditInternal(placement);
}

void RoomScene::EndEdit() {
    if (auto* scene = Current()) scene->EndEditInternal();
}

void RoomScene::PopupUnlock(const std::string& placement) {
    if (auto* scene = Current()) scene->PopupUnlockInternal(placement);
}

void RoomScene::Unlock(const std::string& placement) {
    // With a screen present the flag is soon set again, because RefreshInternal ends by starting
    // an edit of the new placement. It stays false only when no screen is there.
    RoomEvents::inEdit = false;
    if (auto* scene = Current()) scene->RefreshInternal(placement);
}

// Changes only what the room displays; nothing is saved here. PreviewEditEnd is the counterpart
// that ends the trial.
void RoomScene::PreviewEdit(const std::string& placement, const std::string& themeId,
                            const std::string& prefab, bool selected) {
    RoomScene* scene = Current();
    RoomSprite* room = scene ? scene->roomDetails() : nullptr;
    if (!room) {
        engine::LogWarning("No room details to preview placement " + placement + " on");
        return;
    }
    room->UpdateChild(placement, themeId, prefab, selected);
}

void RoomScene::PreviewEditEnd(const std::string& placement, const std::string& theme_id) {
    RoomScene* scene = Current();
    RoomSprite* room = scene ? scene->roomDetails() : nullptr;
    if (!room) return;
    // No template is named, unlike in PreviewEdit, so UpdateChild has to work out the look itself.
    room->UpdateChild(placement, theme_id, std::nullopt, false);
}

void RoomScene::UpdateIconState() {
    RoomScene* scene = Current();
    RoomSprite* room = scene ? scene->roomDetails() : nullptr;
    if (!room) {
        engine::LogWarning("No room details to update the anchors of");
        return;
    }
    room->UpdateIconState();
}

// Hides the heads-up display over 0.3 s, and EndEditInternal brings it back in the same time. The
// menu gets a null anchor when there is no room.
void RoomScene::StartEditInternal(const std::string& placement) {
    RoomEvents::inEdit = true;
    UpdateUI(false, nullptr, 0.3f);
    RoomSprite* room = roomDetails();
    if (auto* menu = _contextMenu.get())
        menu->PopupSwitch(placement, room ? room->GetContextMenuAnchor(placement) : nullptr);
}

void RoomScene::EndEditInternal() {
    RoomEvents::inEdit = false;
    UpdateUI(true, nullptr, 0.3f);
}

// Sets inEdit so that the back key goes to the menu, but leaves the heads-up display as it is. If
// the placement is then unlocked, Unlock leads to StartEditInternal, which hides it.
void RoomScene::PopupUnlockInternal(const std::string& placement) {
    RoomEvents::inEdit = true;
    RoomSprite* room = roomDetails();
    if (auto* menu = _contextMenu.get())
        menu->PopupUnlock(placement, room ? room->GetContextMenuAnchor(placement) : nullptr);
}

// Needs the material list, the placement's entry and its default theme; if one is missing, a
// warning replaces the new look. The switch menu opens in both cases.
void RoomScene::RefreshInternal(const std::string& placement) {
    auto materials = DecorationHelper::Materials();
    auto item = materials ? materials->GetConfig(placement) : std::nullopt;
    auto theme = item ? item->DefaultTheme() : std::nullopt;
    if (RoomSprite* room = roomDetails(); room && theme) {
        room->UpdateChild(placement, theme->Id, theme->Prefab, true);
    } else {
        engine::LogWarning("No room details or default look to show placement " + placement + " with");
    }
    StartEditInternal(placement);
}

void RoomScene::ScrollTo(engine::ui::ScrollRect& scroll, float x, float duration) {
    engine::TweenManager* tweens = engine::TweenRunner::For(scroll.world());
    // The scroll view may be destroyed while the tween runs, so both tween functions go through a
    // handle and check it. With no tween manager or a duration of 0 or less, the position is set
    // at once.
    engine::Handle<engine::ui::ScrollRect> h(&scroll);
    if (!tweens || duration <= 0) {
        scroll.SetHorizontalNormalizedPosition(x);
        return;
    }
    engine::TweenTo<float>(
        *tweens, [h] { return h ? h->horizontalNormalizedPosition() : 0.0f; },
        [h](float v) {
            if (h) h->SetHorizontalNormalizedPosition(v);
        },
        x, duration);
}

// Hides the heads-up display, replays the placements, plays the effect and waits for a tap before
// finishing. It asks for Current() again at each stage, as the screen may have changed or gone
// while the replay or the tap was pending.
void RoomScene::ShowRoomCompleted(const std::string& roomId) {
    if (RoomScene* room = Current()) room->UpdateUI(false, nullptr, 0.3f);
    UpdateRoom([roomId] {
        RoomScene* current = Current();
        // The common ending for every path. The reward mark is saved before the plot starts, so
        // leaving the game during the plot does not lose it.
        auto finish = [roomId](engine::Handle<engine::GameObject> effect) {
            if (RoomScene* r = Current()) r->UpdateUI(true, nullptr, 0.3f);
            if (engine::GameObject* e = effect.get()) e->world().Destroy(*e);
            GameDataHelper::Get().SetGroupValue(roomId, "rewarding", true);
            GameDataHelper::Get().Save();
            MyStoryHelper::RoomBuild();
        };
        // Without a screen there is nothing to show, but the mark is still saved and the plot
        // still runs.
        if (!current) return finish({});
        AudioHelper::GetSound(current->world()).Play("build_room_completed_effect.mp3");
        // One layer above the screen's own, so the effect is drawn over it.
        engine::Handle<engine::GameObject> effect(ParticleSystemHelper::Instantiate(
            "fx_ssfl.prefab", &current->transform(), current->GetLayer() + 1));
        engine::Transform* canvas =
            current->UICanvas ? &current->UICanvas->transform() : &current->transform();
        engine::GameObject* label = LayerHelper::CreateMessage(
            *canvas, "message_label_ui.prefab", Text("ui_tap_to_continue"),
            [](engine::Transform& bubble) {
                if (auto* rect = bubble.gameObject().GetComponent<engine::ui::RectTransform>())
                    rect->SetAnchoredPosition({0, 100});
            },
            [finish, effect] { finish(effect); });
        // Without the label no tap can arrive, so it finishes at once; otherwise the heads-up
        // display would stay hidden and the mark unsaved.
        if (!label) finish(effect);
    });
}

// Placements without prerequisites return immediately, the others in a queue. Two queued ones take
// 2 × 0.35 + 0.5 = 1.2 s before the callback. With no screen or no tween manager the callback runs
// at once and no placement is touched.
void RoomScene::UpdateRoom(std::function<void()> callback) {
    RoomScene* scene = Current();
    engine::World* world = scene ? &scene->world() : engine::World::Current();
    engine::TweenManager* tweens = world ? engine::TweenRunner::For(*world) : nullptr;
    if (!scene || !tweens) {
        if (callback) callback();
        return;
    }
    std::string key;
    // AppendInputBusy takes the key by reference, and the same key must be given to
    // DeleteInputBusy later to release this lock.
    KestovaHelper2::AppendInputBusy(key);
    auto sequence = tweens->CreateSequence();
    // The visible looks are removed first, so that the queued placements can be seen coming back
    // one at a time.
    for (CommoditySprite* look : CommoditySprite::All()) {
        if (look && look->gameObject().activeInHierarchy()) look->world().Destroy(look->gameObject());
    }
    RoomSprite* room = scene->roomDetails();
    auto materials = DecorationHelper::Materials();
    if (room) {
        engine::Handle<engine::ui::ScrollRect> scroll(
            room->gameObject().GetComponentInParent<engine::ui::ScrollRect>());
        // The queued steps run in later frames, when the room, the scroll view or a placement may
        // be gone. They hold handles and skip their work if one is empty.
        engine::Handle<RoomSprite> roomHandle(room);
        for (engine::Transform* child : TransformExtension::GetChilds(room->transform())) {
            std::optional<MaterialConfig> item =
                materials ? materials->GetConfig(child->gameObject().name()) : std::nullopt;
            engine::Handle<engine::GameObject> target(child->gameObject());
            // Objects that are not placements in the material list also take this path and are
            // refreshed without scrolling.
            if (!item || item->Prepose.empty()) {
                room->UpdateChild(*child, std::nullopt, std::nullopt, false);
                continue;
            }
            sequence.AppendCallback([scroll, target] {
                if (!scroll || !target) return;
                // The view goes to one end or the other: a local x of -200 scrolls to 0, the left
                // end, and 350 scrolls to 1, the right end.
                const float to = target->transform().localPosition().x < 10 ? 0.0f : 1.0f;
                ScrollTo(*scroll, to, 0.2f);
            });
            // Longer than the 0.2 s scroll, so the view has been still for 0.15 s when the
            // placement appears.
            sequence.AppendInterval(0.35f);
            sequence.AppendCallback([roomHandle, target] {
                if (!roomHandle || !target) return;
                roomHandle->UpdateChild(target->transform(), std::nullopt, std::nullopt, false);
                // Sent after UpdateChild, so the look is back before the selection is played on
                // it.
                target->SendMessage("DOSelect");
                AudioHelper::GetSound(target->world()).Play("build_confirm.wav");
            });
        }
    }
    // Added even when nothing was queued, so the callback comes no sooner than half a second after
    // the refresh.
    sequence.AppendInterval(0.5f);
    // The lock is released before the callback, so whatever the callback opens is not blocked by
    // it.
    sequence.OnComplete([key, callback] {
        KestovaHelper2::DeleteInputBusy(key);
        if (callback) callback();
    });
}

}  // namespace kestova

namespace kestova {

// The registry gets these strings as field names, so renaming a member in C++ does not require
// changing them.
KESTOVA_DEFINE_COMPONENT(RoomScene, Field("UICanvas", &RoomScene::UICanvas),
                         Field("BackgroundCanvasUI", &RoomScene::BackgroundCanvasUI));

}  // namespace kestova
