/*
 * Fills the event buttons, the room thumbnails and the server notice, and hides those that do not
 * apply. What runs, how long it lasts and what a press opens come from the shared
 * EventButtonHooks, called through Call so that an unset hook reads as "not running". The activity
 * groups refresh themselves: when a countdown ends it calls UpdateUI, which asks the hooks again.
 * Child objects are found by path, so the paths must match the templates.
 */
#include "ui/EventButtons.h"

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseScene.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ServerHelper.h"
#include "ui/KestovaHelper2.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

EventButtonHooks& Hooks() {
    return EventButtonHooks::Get();
}

// An empty hook answers nothing: false, zero, an empty text.
template <class F, class... A>
auto Call(const F& f, A&&... args) -> decltype(f(std::forward<A>(args)...)) {
    using R = decltype(f(std::forward<A>(args)...));
    if (!f) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    return f(std::forward<A>(args)...);
}

// Every named child, or null when one is missing (the group is then left as the template has it).
template <class T>
T* Part(engine::Transform& root, const std::string& path) {
    T* found = nullptr;
    TransformExtension::FindType(root, path, found);
    return found;
}

void Toast(const std::string& key, const engine::Transform& at) {
    // Only the horizontal position of `at` is used; the other two coordinates are zero.
    MemoryStringExtensions::showAsToast(LocalizationHelper::Get("NormalRegions")->GetString(key),
                                        {at.position().x, 0, 0});
}

// Listeners replaced, so a refresh never stacks a second action.
void OnlyListener(engine::ui::Button& button, const engine::Component& owner, std::function<void()> action) {
    // Clears the listeners of other owners too, so use this only on buttons whose action is set
    // here alone.
    button.onClick().RemoveAllListeners();
    button.onClick().AddListener(owner, std::move(action));
}

// Opens the event's screen and keeps `group` shown exactly while the event runs, at each of its states.
void OpenWatching(const EventButtonHooks::Event& event, engine::GameObject& group) {
    BaseScene* scene = Call(event.open);
    // Nothing to watch when the hook is unset or gave back no scene; the group then keeps its
    // present state.
    if (!scene) return;
    engine::Handle<engine::GameObject> shown(&group);
    // The function is copied because the listener runs later, after this call and its reference to
    // the event are over. An empty one hides the group.
    auto running = event.isRunning;
    scene->AddListener([shown, running](const std::string&, BaseScene*) {
        if (shown) shown->SetActive(running && running());
    });
}

}  // namespace

void PopInBadge(engine::Transform& badge) {
    // Set to zero at once because the tween waits a second before it begins; otherwise the badge
    // would sit there at its old size and then jump.
    badge.SetLocalScale({0, 0, 0});
    if (!engine::TweenRunner::For(badge.gameObject().world())) return;
    TransformExtension::DOScale(badge, 0.0f, 1.1f, 0.25f, 1.0f, 0.15f).PrependInterval(1.0f);
}

void ActivityBehaveUI::Awake() {
    // A level left unfinished when the game ended costs the streak.
    Call(Hooks().updateWinNumber);
    // Must follow the win number update, since UpdateContinueWin reads that number for its reward
    // badge.
    UpdateUI();
}

// The three groups are independent: a missing part or a stopped event ends only that group's
// update. Since each countdown calls this on ending, one event's end refreshes the other groups as
// well.
void ActivityBehaveUI::UpdateUI() {
    UpdateContinueWin();
    UpdatePassLevelReward();
    UpdateActivityCollect();
}

void ActivityBehaveUI::UpdateContinueWin() {
    engine::Transform& root = transform();
    auto* group = TransformExtension::FindPath(root, "ContinueWin");
    auto* button = Part<engine::ui::Button>(root, "ContinueWin/button");
    auto* reward = TransformExtension::FindPath(root, "ContinueWin/reward");
    auto* icon = Part<engine::ui::Image>(root, "ContinueWin/reward/icon");
    auto* remain = Part<UIRemainLabel>(root, "ContinueWin/button/tiao/remainLabel");
    // Checked before anything is changed, so an incomplete group is not left half updated.
    if (!group || !button || !reward || !icon || !remain) return;
    const auto& event = Hooks().continueWin;
    const bool running = Call(event.isRunning);
    group->gameObject().SetActive(running);
    // A hidden group needs no listener, countdown or badge; they are set by the first refresh that
    // finds the event running.
    if (!running) return;
    OnlyListener(*button, *this, [this] { (void)Call(Hooks().continueWin.open); });
    // When the time is up the hooks are asked again, and the group hides if the event has stopped.
    remain->SetString(Call(event.timeSpan), [this] { UpdateUI(); });
    const int streak = Call(Hooks().winNumber);
    reward->gameObject().SetActive(streak > 0);
    if (streak > 0) {
        PopInBadge(*reward);
        // Rungs count from zero and streaks from one, so a streak of 3 shows the icon of rung 2.
        // The check above keeps the index from going negative.
        const std::string name = Call(Hooks().rungIcon, streak - 1);
        // An empty name clears the picture, so no icon from an earlier streak is left behind.
        icon->SetSprite(name.empty() ? nullptr : FindUiSprite(name));
    }
}

void ActivityBehaveUI::UpdatePassLevelReward() {
    engine::Transform& root = transform();
    auto* group = TransformExtension::FindPath(root, "PassLevelReward");
    auto* button = Part<engine::ui::Button>(root, "PassLevelReward/button");
    auto* remain = Part<UIRemainLabel>(root, "PassLevelReward/button/tiao/remainLabel");
    if (!group || !button || !remain) return;
    const auto& event = Hooks().passLevelReward;
    const bool running = Call(event.isRunning);
    group->gameObject().SetActive(running);
    if (!running) return;
    // The press may come long after this refresh, so the group is held by a handle and checked
    // again. OpenWatching then ties its visibility to the states of the opened screen.
    engine::Handle<engine::GameObject> shown(&group->gameObject());
    OnlyListener(*button, *this, [shown] {
        if (shown) OpenWatching(Hooks().passLevelReward, *shown);
    });
    remain->SetString(Call(event.timeSpan), [this] { UpdateUI(); });
}

void ActivityBehaveUI::UpdateActivityCollect() {
    engine::Transform& root = transform();
    auto* group = TransformExtension::FindPath(root, "ActivityCollect");
    auto* button = Part<engine::ui::Button>(root, "ActivityCollect/button");
    auto* reward = TransformExtension::FindPath(root, "ActivityCollect/reward");
    auto* remain = Part<UIRemainLabel>(root, "ActivityCollect/button/tiao/remainLabel");
    auto* label = Part<engine::ui::Text>(root, "ActivityCollect/reward/label");
    if (!group || !button || !reward || !remain || !label) return;
    // The progress is filled even while the event does not run.
    PopInBadge(*reward);
    label->SetText(Call(Hooks().collectProgress));
    const auto& event = Hooks().activityCollect;
    const bool running = Call(event.isRunning);
    group->gameObject().SetActive(running);
    if (!running) return;
    engine::Handle<engine::GameObject> shown(&group->gameObject());
    // The hook is looked up when the button is pressed, not captured here, so a press uses
    // whatever is installed at that moment.
    OnlyListener(*button, *this, [shown] {
        if (shown) OpenWatching(Hooks().activityCollect, *shown);
    });
    remain->SetString(Call(event.timeSpan), [this] { UpdateUI(); });
}

// The progress part is hidden once, after the first refresh; UpdateUI does not touch it.
void BuildActivityUI::Awake() {
    UpdateUI();
    if (auto* progress = TransformExtension::FindPath(transform(), "progress_ui"))
        progress->gameObject().SetActive(false);
}

void BuildActivityUI::UpdateUI() {
    auto& hooks = Hooks();
    // Both hooks must say yes, so the button stays hidden while either of them is unset.
    gameObject().SetActive(Call(hooks.buildIsShowing) && Call(hooks.buildIsRunning));
    // The countdown runs while hidden, so the button comes back (or stays away) by itself.
    if (auto* remain = Part<UIRemainLabel>(transform(), "RemainLabel"))
        remain->SetString(Call(hooks.buildRemain), [this] { UpdateUI(); });
    // The button is looked for on this object itself, not among its children as in the activity
    // groups.
    if (auto* button = gameObject().GetComponent<engine::ui::Button>())
        OnlyListener(*button, *this, [] { Call(Hooks().buildShowExchange); });
    // Set or removed on each refresh, so the mark follows whether an exchange is available; an
    // unset hook counts as none.
    if (Call(hooks.buildHasExchange))
        KestovaHelper2::CreateExclamationMark(transform(), {88, -35});
    else
        KestovaHelper2::DestoryExclamationMark(transform());
}

void ComingsoonUI::Awake() {
    auto buttons = gameObject().GetComponentsInChildren<engine::ui::Button>(true);
    if (buttons.empty()) return;
    // Only the first button found gets the message, and an object without buttons is left alone.
    buttons.front()->onClick().AddListener(*this, [this] { Toast("message_comingsoon", transform()); });
}

void ConnectServerUI::Awake() {
    engine::Handle<engine::GameObject> self(&gameObject());
    // Nothing is shown or hidden here at the start: the template's state holds until the first
    // change is reported. The handler holds a handle because the server helper is shared and a
    // change may be reported after this object is gone.
    changed_ = ServerHelper::Get().onChanged.Subscribe([self] {
        if (self) self->SetActive(!ServerHelper::Get().IsConnect());
    });
}

// Call this once per thumbnail: the listener is added, not replaced, so a second call would make
// one press act twice. The config is copied into the listener, so the caller's record need not
// outlive this call.
void RoomThumUI::OnStart(const RoomConfig& roomConfig) {
    room_id = roomConfig.id;
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    button->onClick().AddListener(*this, [this, roomConfig] {
        auto& hooks = Hooks();
        // Asked at each press, so a room that has opened since then needs no refresh. An unset
        // hook answers false, and the room counts as locked.
        if (!Call(hooks.isRoomAvailable, room_id)) {
            Toast("message_room_lock", transform());
            return;
        }
        // The detail files of the other rooms are unloaded before joining, so their pictures do
        // not stay in memory beside the new room's. Without a default city this step is skipped
        // and the join still goes ahead.
        if (auto city = CityConfig::GetDefault())
            for (const auto& room : city->Rooms)
                if (room.id != room_id)
                    for (const auto& file : room.details_v2()) LoaderHelper::Get().UnloadAsset(file, true);
        const engine::Vec3 at{transform().position().x, 0, 0};
        if (hooks.joinToRoom) hooks.joinToRoom(roomConfig, at);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ActivityBehaveUI);
KESTOVA_DEFINE_COMPONENT(BuildActivityUI);
KESTOVA_DEFINE_COMPONENT(ComingsoonUI);
KESTOVA_DEFINE_COMPONENT(ConnectServerUI);
// The only one here with a field: a template can give room_id a value, which OnStart then replaces
// with the id of the room it is handed.
KESTOVA_DEFINE_COMPONENT(RoomThumUI, Field("room_id", &RoomThumUI::room_id));

}  // namespace kestova
