/*
 * Builds the town map in one routine begun by Start: it fills the strip slot by slot with room
 * cards, sizes it, scrolls to the last played room, plays the completion swap when one is due and
 * marks a room still in progress with a hammer. Input stays blocked until the routine's last
 * steps, so a failure inside must leave a loop, not the routine. Cards and rooms share indices
 * because the strip stops at the first room it cannot show. The bundles used are recorded in
 * thumbnails_ for OnDestroy to unload.
 */
#include "meta/LobbyScene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/model/ParticleSystemHelper.h"
#include "economy/OpenScreens.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/FileHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/SavedValue.h"
#include "framework/TransformExtension.h"
#include "meta/BundleLoading.h"
#include "meta/DecorationHelper.h"
#include "meta/MyStoryHelper.h"
#include "ui/EventButtons.h"

namespace kestova {

namespace {

// Opening writes this flag only after the completion animation, so it stands for "already drawn as
// completed", not just "finished by the player".
bool Shown(const std::string& roomId) {
    return SavedValue::ToBool(GameDataHelper::Get().GetGroupValue(roomId, "completed", Json()));
}

// Logs and returns null when the bundle has no such template, so callers must test the result
// before using the card.
engine::GameObject* Card(engine::Transform& slot, const std::string& bundle, const std::string& name) {
    auto asset = LoaderHelper::Get().GetAsset<engine::TemplateAsset>(std::vector<std::string>{bundle}, name);
    auto tree = asset ? asset->GetTemplate() : nullptr;
    if (!tree) {
        engine::LogError("Thumbnail bundle \"" + bundle + "\" lacks " + name);
        return nullptr;
    }
    return &engine::Instantiate(slot.gameObject().world(), *tree, &slot);
}

// A town card made from a thumbnail template, named and pointed at its room.
void StartRoomCard(engine::GameObject& card, const RoomConfig& room) {
    if (auto* name = card.transform().Find("name"))
        if (auto* text = name->gameObject().GetComponent<engine::ui::Text>())
            text->SetText(room.GetLocalizationName());
    auto* button = card.GetComponentInChildren<engine::ui::Button>(true);
    if (!button) return;
    // The room component belongs on the button's own object. One that the template already carries
    // is reused, so the card never ends up with a second.
    engine::GameObject& target = button->gameObject();
    auto* thumb = target.GetComponent<RoomThumUI>();
    if (!thumb) thumb = &target.AddComponent<RoomThumUI>();
    thumb->OnStart(room);
}

}  // namespace

// The counter must drop below zero to stop, so the width covers one slot more than the rooms
// shown, up to the twelve that exist. 0 rooms give 600 + 640 = 1240; 5 give 600 + 6 * 640 = 4440;
// 6 spill into the second section for 4440 + 1600 + 800 = 6840; 11 or more give 10840.
float LobbyScene::StripWidth(int shownRooms) {
    struct Section {
        float start, slot;
        int slots;
    };
    const Section sections[] = {{600, 640, 6}, {1600, 800, 6}};
    float width = 0;
    int counter = shownRooms;
    for (const auto& section : sections) {
        if (counter < 0) break;
        width += section.start;
        for (int i = 0; i < section.slots; ++i) {
            width += section.slot;
            --counter;
            if (counter < 0) break;
        }
    }
    return width;
}

void LobbyScene::Awake() {
    VisableScene::Awake();
    OpenScreens::Get().Join(ScreenKind::TownMap, *this);
}

void LobbyScene::Start() { StartRoutine(Opening()); }

void LobbyScene::OnDestroy() {
    auto& loader = LoaderHelper::Get();
    loader.UnloadAsset("lobby.assetbundle", true);
    loader.UnloadAsset("lobby_plotes.assetbundle", true);
    // Holds only the bundles that Opening got as far as drawing from, so a strip that ended early
    // unloads just those.
    for (const auto& file : thumbnails_) loader.UnloadAsset(file, true);
    VisableScene::OnDestroy();
}

engine::Routine LobbyScene::Opening() {
    std::string block;
    AppendGraphicRaycaster(block);
    shown_ = 0;
    engine::Transform* strip = TransformExtension::FindPath(transform(), kStrip);
    // The list is kept for the whole routine: later steps use the same index for rooms and cards
    // across many frames.
    const auto rooms = DecorationHelper::TownRooms();
    std::vector<engine::Handle<engine::GameObject>> cards;
    for (const auto& room : rooms) {
        // Slots are numbered from 1, so the first room goes to "room_1". A missing slot or a
        // thumbnail not yet downloaded ends the strip, which keeps the cards an unbroken run from
        // the first room.
        engine::Transform* slot = strip ? strip->Find("room_" + std::to_string(shown_ + 1)) : nullptr;
        if (!slot || !room.IsthumbnailDownload()) break;
        TransformExtension::DestroyChild(*slot);
        if (!LoaderHelper::IsBundleLoaded(room.thumbnail) && !ReloadContentBundle(room.thumbnail)) {
            // The flag is shared with the callback because the load may finish after the wait has
            // given up and this loop has moved on.
            auto loaded = std::make_shared<bool>(false);
            LoaderHelper::Get().LoadBundles(world(), {room.thumbnail}, [loaded] { *loaded = true; });
            // A bundle that never loads ends the strip rather than holding the screen's input for ever.
            const double until = world().time().unscaledTime + kThumbnailWait;
            // Unscaled time keeps the limit at kThumbnailWait real seconds even if the game's time
            // scale is changed or zero.
            co_await engine::WaitUntil{[this, loaded, until] { return *loaded || world().time().unscaledTime > until; }};
            if (!*loaded) {
                engine::LogError("Thumbnail bundle \"" + room.thumbnail + "\" did not load; the town map ends before it");
                break;
            }
        }
        // Recorded before the card is made, so a bundle that turns out to lack its card is still
        // unloaded in OnDestroy.
        thumbnails_.push_back(room.thumbnail);
        const char* name = DecorationHelper::IsRoomAvailable(room.id)
                               ? (Shown(room.id) ? "thumbnail_completed.prefab" : "thumbnail_unlock.prefab")
                               : "thumbnail_lock.prefab";
        engine::GameObject* card = Card(*slot, room.thumbnail, name);
        // A bundle that does not hold its cards ends the strip here.
        if (!card) break;
        StartRoomCard(*card, room);
        cards.emplace_back(*card);
        ++shown_;
        // One card per frame spreads the cost of building the strip.
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
    // Only the width changes. It depends on shown_, so this has to follow the loop and come before
    // any scrolling, which works against the content's size.
    if (strip)
        if (auto* rect = strip->gameObject().GetComponent<engine::ui::RectTransform>())
            rect->SetSizeDelta({StripWidth(shown_), rect->sizeDelta().y});
    engine::ui::ScrollRect* scroll = nullptr;
    TransformExtension::FindType(transform(), kRooms, scroll);
    if (scroll) {
        // Content and viewport are filled in only when the prefab left them unset.
        if (strip && !scroll->content)
            if (auto* rect = strip->gameObject().GetComponent<engine::ui::RectTransform>())
                scroll->content = engine::Handle<engine::ui::RectTransform>(rect);
        if (!scroll->viewport)
            if (auto* v = scroll->transform().Find("Viewport"))
                if (auto* rect = v->gameObject().GetComponent<engine::ui::RectTransform>())
                    scroll->viewport = engine::Handle<engine::ui::RectTransform>(rect);
        engine::Handle<engine::ui::ScrollRect> h(scroll);
        // Pulls the strip back when it is dragged past an end: 1.08 becomes 1.0. The position is
        // written only when clamping changed it, so the notification caused by that write does not
        // trigger another.
        scroll->onValueChanged().AddListener(*this, [h](engine::Vec2 p) {
            if (!h) return;
            const engine::Vec2 c{std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
            if (c.x != p.x || c.y != p.y) h->SetNormalizedPosition(c);
        });
    }
    co_await engine::NextFrame{};

    const std::string current = DecorationHelper::GetLastPlayRoomId();
    int index = -1;
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].id == current) index = int(i);
    bool animate = false;
    // No card exists for the current room: an unknown room scrolls to the left end, one beyond the
    // drawn strip to the right end. In both cases animate stays false, which skips the completion
    // swap.
    if (index < 0 || index >= shown_) {
        if (scroll) scroll->SetHorizontalNormalizedPosition(index < 0 ? 0.0f : 1.0f);
        co_await engine::NextFrame{};
        EventInvoke(_Loaded);
        co_await engine::NextFrame{};
    } else {
        if (cards[index])
            TransformExtension::CenterToSelected(cards[index]->transform().parent()->gameObject().GetComponent<engine::ui::RectTransform>(), 0.01f);
        co_await engine::NextFrame{};
        EventInvoke(_Loaded);
        co_await engine::WaitForSeconds{0.5f};
        animate = true;
    }

    // The swap runs when the room is marked "rewarding" but not yet "completed", so it plays once;
    // the flag saved below stops it on the next visit.
    const bool rewarded = index >= 0 && SavedValue::ToBool(GameDataHelper::Get().GetGroupValue(current, "rewarding", Json()));
    if (animate && rewarded && !Shown(current) && cards[index]) {
        engine::GameObject& old = *cards[index];
        AudioHelper::GetSound(world()).Play("level_target_end.wav");
        const engine::Vec3 at = old.transform().position();
        ParticleSystemHelper::Instantiate("fx_jianzao_tx.prefab", &transform(), {at.x - 1, at.y + 3.3f, at.z}, GetLayer() + 10);
        co_await engine::WaitForSeconds{0.3f};
        engine::ScaleY(old.transform(), 1.1f, 0.3f);
        co_await engine::WaitForSeconds{0.15f};
        engine::Transform* slot = old.transform().parent();
        engine::GameObject* fresh = slot ? Card(*slot, rooms[index].thumbnail, "thumbnail_completed.prefab") : nullptr;
        if (fresh) {
            // The old card is only halfway through its 0.3 second stretch here. Copying its scale,
            // sibling index and position lets the new card carry on from the same shape, reach 1.1
            // and settle at 1.0 without a jump.
            fresh->transform().SetLocalScale(old.transform().localScale());
            const auto& siblings = slot->children();
            const auto at = std::find(siblings.begin(), siblings.end(), &old.transform());
            fresh->transform().SetSiblingIndex(int(at - siblings.begin()));
            fresh->transform().SetLocalPosition(old.transform().localPosition());
            StartRoomCard(*fresh, rooms[index]);
            if (auto* tweens = engine::TweenRunner::For(world())) {
                auto s = tweens->CreateSequence();
                s.Append(engine::ScaleY(fresh->transform(), 1.1f, 0.15f));
                s.Append(engine::ScaleY(fresh->transform(), 1.0f, 0.3f));
            }
            world().Destroy(old);
            // The handle must point to the new card, as the hammer search below reads it again.
            cards[index] = engine::Handle<engine::GameObject>(*fresh);
        }
        // Matches the length of the new card's two tweens, 0.15 + 0.3.
        co_await engine::WaitForSeconds{0.45f};
        // Saved even if the completed card could not be made, so a missing template does not bring
        // the animation back on each visit. It also makes the hammer search skip this room.
        GameDataHelper::Get().SetGroupValue(current, "completed", true);
        GameDataHelper::Get().Save();
        if (index + 1 < shown_ && cards[index + 1]) {
            TransformExtension::CenterToSelected(
                cards[index + 1]->transform().parent()->gameObject().GetComponent<engine::ui::RectTransform>(), 0.2f);
            co_await engine::WaitForSeconds{0.2f};
        }
    }
    co_await engine::NextFrame{};

    // Searches from the right and stops at the first room that is available but not completed, so
    // at most one card gets the hammer. With rooms 1 and 2 completed, 3 open and 4 locked, 4 is
    // passed over and 3 is marked.
    for (int i = int(cards.size()) - 1; i >= 0; --i) {
        if (!cards[i] || !DecorationHelper::IsRoomAvailable(rooms[i].id) || Shown(rooms[i].id)) continue;
        engine::Transform& card = cards[i]->transform();
        if (engine::Transform* hammer = card.Find("effect_chuizi")) {
            ParticleSystemHelper::Instantiate("effect_chuizi", hammer, GetLayer() + 10);
        } else {
            // Without a hammer anchor in the card, the effect follows the card's x but uses a
            // fixed height of 3.6.
            const engine::Vec3 p = card.position();
            ParticleSystemHelper::Instantiate("effect_chuizi", &card, {p.x, 3.6f, 0}, GetLayer() + 10);
        }
        break;
    }
    co_await engine::NextFrame{};

    MyStoryHelper::JoinLobby();
    EventInvoke(_Animationed);
    // Releases the block taken at the top of the routine. The back button is connected only after
    // this, so onBack cannot fire from it while the map is still being built.
    DeleteGraphicRaycaster(block);
    engine::ui::Button* back = nullptr;
    if (TransformExtension::FindType(transform(), kBack, back))
        back->onClick().AddListener(*this, [this] { onBack.Invoke(); });
    opened_ = true;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LobbyScene, Field("UICanvas", &LobbyScene::UICanvas),
                         Field("BackgroundCanvasUI", &LobbyScene::BackgroundCanvasUI));

}  // namespace kestova
