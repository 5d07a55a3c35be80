/*
 * Moves the player between room, town map and level through chained callbacks: a curtain falls on
 * the front stack, its _Opened state starts the bundle loads, and when they finish the target
 * screen opens and the curtain lifts. The room to open is not passed along the chain; it is read
 * from the last played room id in DecorationHelper, so that id has to be saved before a room is
 * requested. Exit buttons of the opened screens lead back into these same functions. The Enter
 * functions use no curtain and open their screen within the call.
 */
#include "meta/Navigation.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "level/LevelRun.h"
#include "level/LevelWiring.h"
#include "meta/ContentUpdate.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/RoomEntryChain.h"
#include "meta/RoomScene.h"
#include "meta/TransitionScene.h"

namespace kestova::KestovaHelper {

namespace {

void Toast(const std::string& key, engine::Vec3 position) {
    // Without the text table the raw key is shown, so the player still gets a toast.
    auto texts = LocalizationHelper::Get("NormalRegions");
    MemoryStringExtensions::showAsToast(texts ? texts->GetString(key) : key, position,
                                        "toast_message_ui.prefab", 2.0f);
}

void CloseCurtain() {
    auto& front = MySceneManager::GetFront();
    for (BaseScene* scene : front.GetScenes())
        if (auto* curtain = dynamic_cast<TransitionScene*>(scene)) {
            // The function returns right after the first curtain is closed, so the loop does not
            // touch the stack's list again once Close has worked on it. With no curtain on the
            // stack nothing happens.
            front.Close(curtain, &SceneEffects::CustomizeCloseEffect, &SceneEffects::ScaleFadeInEffect);
            return;
        }
}

// Drops the curtain and runs `covered` once it has fully fallen; false (logged) without a curtain.
bool UnderCurtain(std::function<void(engine::World&)> covered) {
    auto* curtain = MySceneManager::GetFront().Popup<TransitionScene>(
        TransitionScene::kPrefab, &SceneEffects::CustomizeOpenEffect, &SceneEffects::CustomizeCloseEffect);
    // On this path `covered` is dropped without being run, so a caller that owes someone an answer
    // has to act on the false result, as JoinToPlay does.
    if (!curtain) {
        engine::LogError(std::string("The curtain template \"") + TransitionScene::kPrefab + "\" is missing");
        return false;
    }
    engine::World* world = &curtain->world();
    // Copies of the listener share one function through this pointer, so clearing it in one clears
    // it for all of them.
    auto once = std::make_shared<std::function<void(engine::World&)>>(std::move(covered));
    curtain->AddListener([world, once](const std::string& state, BaseScene*) {
        if (state != BaseScene::_Opened || !*once) return;
        // Taken out and cleared before the call, so another _Opened, even one raised while `run`
        // is working, finds nothing to start. The explicit null is needed because a moved-from
        // std::function may still hold a target.
        auto run = std::move(*once);
        *once = nullptr;
        run(*world);
    });
    return true;
}

// Where the room screen's heads-up buttons lead.
void LeaveRoom(RoomScene::Exit exit) {
    switch (exit) {
        case RoomScene::Exit::TownMap:
            JoinToLobby(nullptr);
            return;
        case RoomScene::Exit::Apartment:
            // JoinToRoom reads the last room id, so it is saved first. This overload shows no
            // toast: an apartment that cannot be entered ends on the town map.
            DecorationHelper::SetLastPlayRoomId(DecorationHelper::ApartmentRoomId);
            JoinToRoom(nullptr, true);
            return;
        case RoomScene::Exit::TownRoom:
            // The version is tested here so that a missing or too new room leads to the map
            // instead of a toast. A supported room that is not downloaded still gets the toast
            // from JoinToRoom.
            if (auto room = DecorationHelper::GetNormalRoomConfig(); room && room->IsVersionSupport())
                JoinToRoom(*room, nullptr, {0, 0, 0});
            else
                JoinToLobby(nullptr);
            return;
    }
}

// The town map's back button: the last room, or the first ready one when the last is unknown.
void LeaveTownMap() {
    std::vector<RoomConfig> ready;
    for (const auto& room : DecorationHelper::TownRooms())
        if (room.IsDetailsDownloaded() && room.IsthumbnailDownload()) ready.push_back(room);
    // With no room ready the button does nothing and the town map stays open, even when a last
    // room is known.
    if (ready.empty()) return;
    auto room = DecorationHelper::GetLastPlayRoomConfig();
    if (!room) {
        // Saved and then read back, so the room used below is the one DecorationHelper reports as
        // the last. A last room that is already known is kept even if it is not among the ready
        // ones; JoinToRoom then decides whether to refuse it.
        DecorationHelper::SetLastPlayRoomId(ready.front().id);
        room = DecorationHelper::GetLastPlayRoomConfig();
    }
    if (room) JoinToRoom(*room, nullptr, {0, 0, 0});
}

// The screen as the only screen of the default stack; none (logged) without its template.
template <class Screen>
Screen* OpenScreen(const char* prefab, const char* what) {
    auto* scene = MySceneManager::GetDefault().Navigation<Screen>(prefab);
    if (!scene) engine::LogError(std::string("The ") + what + " template \"" + prefab + "\" is missing");
    return scene;
}

// The room screen and the town map, their exits led from here.
RoomScene* OpenRoomScreen() {
    auto* scene = OpenScreen<RoomScene>(kRoomScene, "room screen");
    // Subscribed here so that the room screen gets its exits whether it was reached through the
    // curtain or directly by EnterLastRoom.
    if (scene) scene->onLeave.Subscribe(*scene, &LeaveRoom);
    return scene;
}

LobbyScene* OpenTownMap() {
    auto* lobby = OpenScreen<LobbyScene>(kLobbyScene, "town map");
    if (lobby) lobby->onBack.Subscribe(*lobby, &LeaveTownMap);
    return lobby;
}

// Opens the town map and lifts the curtain once it has loaded.
void TownMapBehindCurtain(engine::World& world, std::function<void(LobbyScene*)> done) {
    LoadBundles(world, {"lobby.assetbundle", "lobby_plotes.assetbundle"}, [done] {
        auto* lobby = OpenTownMap();
        if (!lobby) {
            // The curtain is lifted on failure too; otherwise it would stay down over whatever is
            // on screen.
            CloseCurtain();
            return;
        }
        engine::Handle<LobbyScene> handle(*lobby);
        lobby->AddListener([done, handle](const std::string& state, BaseScene*) {
            // The two states come from the same listener but serve different ends: _Loaded lifts
            // the curtain, so the map's entry animation can be seen, and `done` waits for
            // _Animationed.
            if (state == BaseScene::_Loaded) CloseCurtain();
            if (state == BaseScene::_Animationed && done) done(handle.get());
        });
    });
}

}  // namespace

std::optional<RoomConfig> EnterableLastRoom() {
    auto room = DecorationHelper::GetLastPlayRoomConfig();
    // All three conditions must hold; JoinToRoom treats an empty result as the order to open the
    // town map instead.
    if (room && room->IsVersionSupport() && room->IsDetailsDownloaded()) return room;
    return std::nullopt;
}

RoomScene* EnterLastRoom(std::function<void()> done, EntryPopups popups) {
    auto* scene = OpenRoomScreen();
    if (!scene) return nullptr;
    scene->OnStart();
    // AtStart passes false and Transition passes true. When a tween manager exists the popup chain
    // starts a moment later, so `done` below runs before the first popup; without one the chain
    // has already run by then.
    if (popups != EntryPopups::None) KestovaHelper3::ShowTransitionPopup(popups == EntryPopups::Transition);
    if (done) done();
    return scene;
}

LobbyScene* EnterTownMap(std::function<void()> done) {
    // Both map bundles are reloaded before the screen is created from them, so the order matters.
    ReloadContentBundle("lobby.assetbundle");
    ReloadContentBundle("lobby_plotes.assetbundle");
    auto* scene = OpenTownMap();
    if (!scene) return nullptr;
    if (done) {
        scene->AddListener([done](const std::string& state, BaseScene*) {
            if (state == BaseScene::_Animationed) done();
        });
    }
    return scene;
}

void JoinToRoom(std::function<void()> done, bool isTransition) {
    UnderCurtain([done, isTransition](engine::World& world) {
        // A level and its popups end here.
        MySceneManager::GetBack().Clear();
        // The common bundles come before the room check because both outcomes, room or town map,
        // go on from here.
        LoadBundles(world, {"common.assetbundle", "match3.assetbundle", "city.assetbundle"},
                    [&world, done, isTransition] {
                        auto room = EnterableLastRoom();
                        if (!room) {
                            // An empty `done` must stay an empty function. Wrapped in a lambda it
                            // would pass the map's check for a callback and then throw when
                            // called.
                            TownMapBehindCurtain(world, done ? [done](LobbyScene*) { done(); }
                                                             : std::function<void(LobbyScene*)>{});
                            return;
                        }
                        // Copied by value into the callbacks, since `room` is gone once this
                        // callback returns, before the loads end.
                        auto details = room->details_v2();
                        LoadLevelConfig(world, [&world, details, done, isTransition] {
                            LoadBundles(world, details, [done, isTransition] {
                                CloseCurtain();
                                auto* scene = OpenRoomScreen();
                                if (!scene) return;
                                if (done) {
                                    auto once = std::make_shared<std::function<void()>>(done);
                                    scene->AddListener([once](const std::string& state, BaseScene*) {
                                        if (state != BaseScene::_Opened || !*once) return;
                                        // Same one-time pattern as in UnderCurtain: `done` belongs
                                        // to this entry and must not run again if the screen
                                        // reports _Opened later.
                                        auto run = std::move(*once);
                                        *once = nullptr;
                                        run();
                                    });
                                }
                                // Called after the listener is attached, so an _Opened reported
                                // from here on reaches `done`.
                                scene->OnStart();
                                if (isTransition) KestovaHelper3::ShowTransitionPopup(true);
                            });
                        });
                    });
    });
}

void JoinToRoom(const std::optional<RoomConfig>& room, std::function<void()> done, engine::Vec3 position) {
    // A missing room is answered with the same toast as a too new one. This test comes before the
    // download test, so a room failing both shows the version message.
    if (!room || !room->IsVersionSupport()) {
        Toast("message_low_version", position);
        return;
    }
    if (!room->IsDetailsDownloaded()) {
        Toast("message_downloading", position);
        return;
    }
    // Saved only after both checks, so a refused room leaves the last one unchanged. The call
    // below depends on it, because it finds the room by this id.
    DecorationHelper::SetLastPlayRoomId(room->id);
    JoinToRoom(std::move(done), true);
}

void JoinToLobby(std::function<void(LobbyScene*)> done) {
    UnderCurtain([done](engine::World& world) {
        // TownMapBehindCurtain loads the map's own bundles afterwards and also lifts the curtain.
        LoadBundles(world, {"common.assetbundle"}, [&world, done] { TownMapBehindCurtain(world, done); });
    });
}

void JoinToPlay(const std::string& type, int level, const std::vector<std::string>& boosters,
                const LevelConfig& levelConfig, std::function<void(const PlayData&)> completed_callback) {
    // The caller's reference may be gone by the time the curtain has fallen, so the callbacks
    // share a clone of their own.
    auto config = std::make_shared<LevelConfig>(levelConfig.Clone());
    // Without the curtain or the level screen no level starts: the result of a level left before its first
    // move gives back what the press spent.
    const bool covered =
        UnderCurtain([type, level, boosters, config, completed_callback](engine::World& world) {
            std::vector<std::string> names{"common.assetbundle", "match3.assetbundle"};
            // Coming from the town map no room's details are in memory; the level screen draws on the
            // first's.
            const auto rooms = DecorationHelper::TownRooms();
            bool anyInMemory = false;
            for (const auto& room : rooms) anyInMemory |= room.IsDetailAtMemory();
            // With no details in memory the first room's bundles join the two level bundles; if
            // any room's details are present, only those two are loaded. The empty check protects
            // front().
            if (!anyInMemory && !rooms.empty())
                for (const auto& detail : rooms.front().details_v2()) names.push_back(detail);
            LoadBundles(world, names, [type, level, boosters, config, completed_callback] {
                CloseCurtain();
                OpenPlayScreen(type, level, boosters, *config, completed_callback);
            });
        });
    // This answer is given before JoinToPlay returns. When the curtain does open, the callback is
    // passed on to OpenPlayScreen instead.
    if (!covered && completed_callback) completed_callback(PlayData{});
}

}  // namespace kestova::KestovaHelper
