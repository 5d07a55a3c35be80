/*
 * Decides which story plot is due and starts it. LoadStory puts the current story's identifier,
 * texts and plots on the shared helper, so JoinRoom or JoinLobby has to come before the calls for
 * single build events. Those calls scan the plots in file order and hand the first due one to
 * JoinPlot, which waits with input blocked and then lets PlayOnScreens choose a screen and a
 * dialog form. Played marks live in the saved game by story and plot, and continuations carry the
 * chain from one plot to the next.
 */
#include "meta/MyStoryHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/OpenScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SceneCanvas.h"
#include "framework/TransformExtension.h"
#include "level/TutorialHelper.h"
#include "meta/BuildActivityHelper.h"
#include "meta/DecorationHelper.h"
#include "meta/VisableScene.h"
#include "ui/EventButtons.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

namespace {

// JoinLobby and RestLocalization share this list, so a refreshed text table comes from the same
// bundles as the story.
const std::vector<std::string> kLobbyBundles = {"lobby.assetbundle", "lobby_plotes.assetbundle"};

// A missing value arrives as a null Json and counts as false; the type test comes first because
// get<bool>() throws on other types.
bool IsTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }

std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        // Empty pieces are dropped: "3,,7" gives "3" and "7", and an empty text gives an empty
        // list.
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

}  // namespace

// Null when the room is not open, or when the open screen is not a VisableScene; callers have to
// test.
VisableScene* MyStoryHelper::RoomScreen() {
    return dynamic_cast<VisableScene*>(OpenScreens::Get().Find(ScreenKind::RoomScreen));
}

VisableScene* MyStoryHelper::TownMap() {
    return dynamic_cast<VisableScene*>(OpenScreens::Get().Find(ScreenKind::TownMap));
}

bool MyStoryHelper::IsSame(const std::string& content1, const std::string& content2) { return content1 == content2; }

bool MyStoryHelper::IsPlayed(const std::string& story, const std::string& plot) {
    return IsTrue(GameDataHelper::Get().GetGroup2Value(group_name, story, plot, Json()));
}

// Changes the game data in memory only; callers that need it stored at once call Save after it.
void MyStoryHelper::SetPlayed(const std::string& story, const std::string& plot) {
    GameDataHelper::Get().SetGroup2Value(group_name, story, plot, true);
}

// A plot with plot_level 12 becomes due when the last play level is 12 and stays due above it
// until it is marked played. The mark is looked up under the story loaded now.
bool MyStoryHelper::IsDue(const StoryItemConfig& plot, const std::string& plot_type) {
    return plot.plot_type == plot_type && plot.plot_level <= KestovaHelper2::GetLastPlayLevel() &&
           !IsPlayed(Get().identifier, plot.identifier);
}

// Brings freshly loaded plots into the form the rest relies on: build plots get their targets,
// empty dialogs a template, and plots for unsupported versions are removed.
void MyStoryHelper::UpdateConfig() {
    auto& self = Get();
    // From here on the config exists, if only as an empty one, which is why JoinRoom and JoinLobby
    // read it without a test after LoadStory.
    if (!self.storyConfig) self.storyConfig = StoryConfig{};
    auto& plots = self.storyConfig->storyItemConfigs;
    for (auto& plot : plots) {
        // The target follows from the placement, whatever the file says: build_id "7" gives
        // "<room>/7/icon", which UpdateSelectType later turns into a scene path.
        if (plot.plot_type == plot_creator_build) plot.select_type = "<room>/" + plot.build_id + "/icon";
        if (plot.plot_type == plot_select_build) plot.select_type = "<scene_switch>";
        if (plot.plot_type == plot_unlock_build) plot.select_type = "<scene_unlock>";
        if (plot.dialog.empty()) plot.dialog = TutorialHelper::kDialogTemplate;
        // An empty target is what marks a plot as a plain dialog.
        if (plot.select_type == "<blank>") plot.select_type.clear();
        if (plot.dialog.find("_super_") != std::string::npos) plot.position = {0, 0, 0};
    }
    // A plot without a version is kept; one with a version stays only if IsSupportVersion accepts
    // it.
    plots.erase(std::remove_if(plots.begin(), plots.end(),
                               [](const StoryItemConfig& plot) { return !plot.version.empty() && !plot.IsSupportVersion(); }),
                plots.end());
}

// Replaces the current story as a whole. Plots already under way hold their own copies, so they
// survive the change of list.
void MyStoryHelper::LoadStory(const std::string& story, const std::vector<std::string>& bundles) {
    auto& self = Get();
    self.identifier = story;
    self.localizationHelper = LocalizationHelper::Get(bundles);
    self.storyConfig = StoryConfig::GetDefaultConfig(bundles, "StoryConfig.json");
    if (!self.storyConfig) engine::LogWarning("The story \"" + story + "\" has no readable StoryConfig.json; it tells nothing");
    UpdateConfig();
}

// Fetches the text table of the current story again without touching its plots. If the last room
// has no config, the old table stays.
void MyStoryHelper::RestLocalization() {
    auto& self = Get();
    if (self.identifier == lobby_identifier) {
        self.localizationHelper = LocalizationHelper::Get(kLobbyBundles);
        return;
    }
    if (auto room = DecorationHelper::GetLastPlayRoomConfig()) self.localizationHelper = LocalizationHelper::Get(room->details_v2());
}

// Loads the last played room's story and starts its first step. The result tells whether a plot
// was started.
bool MyStoryHelper::JoinRoom() {
    auto room = DecorationHelper::GetLastPlayRoomConfig();
    LoadStory(DecorationHelper::GetLastPlayRoomId(), room ? room->details_v2() : std::vector<std::string>{});
    const std::string& id = Get().identifier;
    // One themed placement is enough to show that decorating has begun, and then the joining plot
    // is passed over.
    bool themed = false;
    if (auto materials = DecorationHelper::Materials())
        for (const auto& item : materials->Configs)
            if (!DecorationHelper::SavedTheme(id, std::to_string(item.Id)).empty()) themed = true;
    if (!themed)
        for (const auto& plot : Get().storyConfig->storyItemConfigs)
            if (IsDue(plot, plot_join_room)) {
                // The build hint waits for the joining plot to end instead of starting beside it.
                JoinPlot(plot, [] { CreatorBuild(); }, 0.2f);
                return true;
            }
    return CreatorBuild();
}

// Points the player at a placement that can be built now: available, without a saved theme, and
// paid for by the boosters in hand. Returns false if no due plot fits such a placement.
bool MyStoryHelper::CreatorBuild() {
    auto& self = Get();
    auto materials = DecorationHelper::Materials();
    if (!materials || !self.storyConfig) return false;
    std::vector<std::string> candidates;
    auto inventory = BoosterHelper::Inventory();
    for (const auto& item : materials->GetAvailableConfigs(self.identifier)) {
        const std::string id = std::to_string(item.Id);
        if (!DecorationHelper::SavedTheme(self.identifier, id).empty()) continue;
        // With a price of 3, an inventory of 2 rules the placement out and 3 lets it in.
        if (inventory->GetBoosterNumber(item.Booster) < item.Number) continue;
        candidates.push_back(id);
    }
    // The order of the plots decides which placement is shown, not the order of the candidates.
    for (const auto& plot : self.storyConfig->storyItemConfigs) {
        if (!IsDue(plot, plot_creator_build)) continue;
        if (std::find(candidates.begin(), candidates.end(), plot.build_id) == candidates.end()) continue;
        JoinPlot(plot, nullptr, 0.2f);
        return true;
    }
    return false;
}

// Starts the first due plot of this type for build_id and hands it the callback. If none is found
// the callback runs at once, so a chain does not stop here; the result tells the two cases apart.
bool MyStoryHelper::NextPlot(const std::string& plot_type, const std::string& build_id, float duration,
                             Action callback) {
    if (auto& config = Get().storyConfig)
        for (const auto& plot : config->storyItemConfigs)
            if (IsDue(plot, plot_type) && IsSame(plot.build_id, build_id)) {
                JoinPlot(plot, std::move(callback), duration);
                return true;
            }
    if (callback) callback();
    return false;
}

void MyStoryHelper::UnlockBuild(const std::string& placement) { NextPlot(plot_unlock_build, placement, 0.2f, nullptr); }

void MyStoryHelper::SelectBuild(const std::string& placement) { NextPlot(plot_select_build, placement, 0.5f, nullptr); }

// The empty build_id matches only plots that name no placement.
void MyStoryHelper::RoomBuild() { NextPlot(plot_room_build, "", 0.2f, nullptr); }

// Tells a plot tied to a set of placements. With build_id "3,5" it starts when 3 or 5 was just
// decorated and both have a theme entry by then; otherwise done runs at once.
void MyStoryHelper::ItemBuild(const std::string& placement, Action done) {
    auto& self = Get();
    std::vector<std::string> decorated;
    if (auto materials = DecorationHelper::Materials())
        for (const auto& item : materials->Configs) {
            const std::string id = std::to_string(item.Id);
            if (GameDataHelper::Get().HasValue({"theme", self.identifier, id})) decorated.push_back(id);
        }
    if (self.storyConfig)
        for (const auto& plot : self.storyConfig->storyItemConfigs) {
            if (!IsDue(plot, plot_item_build)) continue;
            const auto ids = SplitIds(plot.build_id);
            // This also drops a plot with an empty id list, for which the all_of test below would
            // be true.
            if (std::find(ids.begin(), ids.end(), placement) == ids.end()) continue;
            const bool all = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
                return std::find(decorated.begin(), decorated.end(), id) != decorated.end();
            });
            if (!all) continue;
            JoinPlot(plot, std::move(done), 0.2f);
            return;
        }
    if (done) done();
}

// Runs the callback after a wait during which input is blocked.
void MyStoryHelper::DelayPlot(Action callback, float duration) {
    std::string key;
    KestovaHelper2::AppendInputBusy(key);
    // The key is copied into the closure, so this has to come after AppendInputBusy has filled it.
    auto release = [key, callback] {
        // The block is lifted before the callback, which may take a new one for its own wait.
        KestovaHelper2::DeleteInputBusy(key);
        if (callback) callback();
    };
    engine::World* world = engine::World::Current();
    engine::TweenManager* tweens = world ? engine::TweenRunner::For(*world) : nullptr;
    // With no tween manager to call back later, the release happens now; otherwise input would
    // stay blocked.
    if (!tweens || duration <= 0) {
        release();
        return;
    }
    tweens->DelayedCall(duration, release);
}

// Starts a plot by its target: the build event and the office changes need no dialog, the others
// go to PlayOnScreens after the wait.
void MyStoryHelper::JoinPlot(const StoryItemConfig& storyItemConfig, Action callback, float duration) {
    // Counted before any wait, because EndPlain and EndPointing compare the number directly after
    // their continuation.
    ++Get().startedPlots;
    // Kept for the delayed mark below, which must go to this story even if another one is loaded
    // during the wait.
    const std::string story = Get().identifier;
    const StoryItemConfig plot = storyItemConfig;
    if (plot.select_type == plot_activty) {
        DelayPlot([story, plot] {
            SetPlayed(story, plot.identifier);
            // Saved when the event shows; otherwise with the next save of the game.
            BuildActivityHelper::TryShowing();
        }, 1.0f);
        return;
    }
    if (plot.select_type == plot_join_office || plot.select_type == plot_close_office) {
        // Marked before the callback, which may scan for due plots and would otherwise find this
        // one again.
        SetPlayed(story, plot.identifier);
        if (plot.select_type == plot_join_office)
            JoinOffice();
        else
            CloseOffice();
        if (callback) callback();
        return;
    }
    DelayPlot([plot, callback] { PlayOnScreens(plot, callback); }, duration);
}

void MyStoryHelper::PlayOnScreens(const StoryItemConfig& plot, Action callback) {
    // One screen tells it: two would end it, and run its continuation, twice.
    VisableScene* scene = nullptr;
    VisableScene* lobby = TownMap();
    VisableScene* room = RoomScreen();
    // The story's own screen comes first, the town map for the town and the room for a room; the
    // other only stands in when that one is closed.
    if (Get().identifier == lobby_identifier)
        scene = lobby ? lobby : room;
    else
        scene = room ? room : lobby;
    if (!scene) {
        engine::LogWarning("Story plot \"" + plot.identifier + "\" has no screen to play on; it waits");
        return;
    }
    // These dialogs are read first and point afterwards, which is what ShowDialog2 does.
    if (plot.dialog.find("super") != std::string::npos)
        ShowDialog2(*scene, plot, std::move(callback));
    else
        ShowDialog(*scene, plot, std::move(callback));
}

void MyStoryHelper::JoinOffice() {
    VisableScene* lobby = TownMap();
    if (!lobby) return;
    engine::GameObject* office = PrefabSource::Create(std::string(office_background) + ".prefab", &lobby->transform());
    if (!office) {
        engine::LogError(std::string("The town map's \"") + office_background + ".prefab\" is missing");
        return;
    }
    // CloseOffice looks the office up by this name under the town map.
    office->SetName(office_background);
    if (auto* canvas = office->GetComponent<SceneCanvas>()) canvas->UpdateLayer(kOfficeOrder);
}

void MyStoryHelper::CloseOffice() {
    VisableScene* lobby = TownMap();
    if (!lobby) return;
    if (engine::Transform* office = lobby->transform().Find(office_background)) lobby->world().Destroy(office->gameObject());
}

// Loads the town's story, tells its first due joining plot, and goes on to the room-completed step
// when the chain ends or no such plot is due.
void MyStoryHelper::JoinLobby() {
    LoadStory(lobby_identifier, kLobbyBundles);
    for (const auto& plot : Get().storyConfig->storyItemConfigs)
        if (IsDue(plot, plot_join_lobby)) {
            const std::string id = plot.identifier;
            JoinPlot(plot, [id] { TownContinuation(id); }, 0.2f);
            return;
        }
    RoomCompleted();
}

void MyStoryHelper::TownContinuation(const std::string& plot) {
    // The follow-up carries the town continuation on: an office change ends at once and must lead to the
    // plot after it, and the last follow-up of a chain leads back to the room-completed step.
    if (auto& config = Get().storyConfig)
        for (const auto& next : config->storyItemConfigs)
            if (IsDue(next, normal_plot_ploted) && IsSame(next.build_id, plot)) {
                // The closure needs only the identifier, and a copy of it does not depend on the
                // plot list.
                const std::string id = next.identifier;
                JoinPlot(next, [id] { TownContinuation(id); }, 0.2f);
                return;
            }
    RoomCompleted();
}

// Looks at the furthest completed room and tells, in this order, the plot for its completion, the
// plot for the next room, or a pointer at the next room's card.
void MyStoryHelper::RoomCompleted() {
    DelayPlot([] {
        auto& self = Get();
        // The wait may have ended in another story, and then none of this applies.
        if (self.identifier != lobby_identifier || !self.storyConfig) return;
        const auto rooms = DecorationHelper::TownRooms();
        int last = -1;
        // The highest index wins, gaps or not: with rooms 0 and 2 completed, last is 2 and the
        // next room is 3.
        for (size_t i = 0; i < rooms.size(); ++i)
            if (IsTrue(GameDataHelper::Get().GetGroupValue(rooms[i].id, "completed", Json()))) last = int(i);
        if (last < 0) return;
        for (const auto& plot : self.storyConfig->storyItemConfigs)
            if (IsDue(plot, plot_room_completed) && IsSame(plot.build_id, rooms[last].id)) {
                const std::string id = plot.identifier;
                JoinPlot(plot, [id] { TownContinuation(id); }, 0.2f);
                return;
            }
        if (last + 1 >= int(rooms.size())) return;
        const RoomConfig& next = rooms[last + 1];
        const std::string name = next.GetLocalizationName();
        if (DecorationHelper::IsRoomStarting(next.id)) return;
        VisableScene* lobby = TownMap();
        RoomThumUI* card = nullptr;
        if (lobby)
            for (auto* thumb : lobby->gameObject().GetComponentsInChildren<RoomThumUI>(false))
                if (thumb->room_id == next.id) card = thumb;
        // Without a card on the town map there is nothing to point at, and no mark is written, so
        // a later visit can try again.
        if (!card) return;
        engine::Transform* slot = card->transform().parent();
        for (const auto& plot : self.storyConfig->storyItemConfigs)
            if (IsDue(plot, plot_room_available) && IsSame(plot.build_id, next.id)) {
                if (slot) TransformExtension::CenterToSelected(slot->gameObject().GetComponent<engine::ui::RectTransform>(), 0.2f);
                const std::string id = plot.identifier;
                JoinPlot(plot, [id] { TownContinuation(id); }, 0.2f);
                return;
            }
        auto& data = GameDataHelper::Get();
        // The pointer is shown once for each room; the mark is saved before it is made.
        if (IsTrue(data.GetGroup2Value("decoration", next.id, "join_ploted", Json()))) return;
        data.SetGroup2Value("decoration", next.id, "join_ploted", true);
        data.Save();
        engine::Transform* grandparent = slot ? slot->parent() : nullptr;
        engine::GameObject& pointer = card->world().CreateObject(select_name, &card->transform());
        pointer.AddComponent<engine::ui::RectTransform>();
        pointer.transform().SetPosition(card->transform().position());
        if (grandparent) pointer.transform().SetParent(grandparent, true);
        // Read after the change of parent, so halving applies to the new parent's coordinates: a
        // local y of 80 becomes 40.
        const engine::Vec3 local = pointer.transform().localPosition();
        pointer.transform().SetLocalPosition({local.x, local.y * 0.5f, 0});
        TutorialHelper::SelectEffect(pointer.transform());
        // Only after the first room in the list is the player led through the tap; later rooms get
        // the pointer alone.
        if (last != 0) return;
        lobby->UpdateUI(false, nullptr, 0);
        ScrollView(*lobby, false);
        auto* button = card->gameObject().GetComponent<engine::ui::Button>();
        if (!button) button = card->gameObject().GetComponentInChildren<engine::ui::Button>();
        if (!button) return;
        auto green = [](const std::string& text) { return "<color=green>" + text + "</color>"; };
        std::string player = self.playerName ? self.playerName() : std::string("Guest");
        const std::string text = LocalizationHelper::Format(
            LocalizationHelper::Get("NormalRegions")->GetString("tutorial_join_room"), {green(player), green(name)});
        TutorialHelper::ForceButton(*button, text, {0, -350}, nullptr, 0, 0, 1, 0);
    }, 0.2f);
}

}  // namespace kestova
