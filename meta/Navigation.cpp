#include "meta/Navigation.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "level/LevelRun.h"
#include "level/PlayScene.h"
#include "meta/ContentUpdate.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/MyStoryHelper.h"
#include "meta/MetaContent.h"
#include "meta/RoomEntryChain.h"
#include "meta/RoomScene.h"
#include "meta/TransitionScene.h"

namespace kestova::KestovaHelper {

namespace {

struct LoaderSlot : SingletonClass<LoaderSlot> {
    BundleLoader loader;
};

void Toast(const std::string& key, engine::Vec3 position) {
    auto texts = LocalizationHelper::Get("NormalRegions");
    MemoryStringExtensions::showAsToast(texts ? texts->GetString(key) : key, position, "toast_message_ui.prefab", 2.0f);
}

void CloseCurtain() {
    auto& front = MySceneManager::GetFront();
    for (BaseScene* scene : front.GetScenes())
        if (auto* curtain = dynamic_cast<TransitionScene*>(scene)) {
            front.Close(curtain, &SceneEffects::CustomizeCloseEffect, &SceneEffects::ScaleFadeInEffect);
            return;
        }
}

// Drops the curtain and runs `covered` once it has fully fallen.
void UnderCurtain(std::function<void(engine::World&)> covered) {
    auto* curtain = MySceneManager::GetFront().Popup<TransitionScene>(
        TransitionScene::kPrefab, &SceneEffects::CustomizeOpenEffect, &SceneEffects::CustomizeCloseEffect);
    if (!curtain) {
        engine::LogError(std::string("The curtain template \"") + TransitionScene::kPrefab + "\" is missing");
        return;
    }
    engine::World* world = &curtain->world();
    auto once = std::make_shared<std::function<void(engine::World&)>>(std::move(covered));
    curtain->AddListener([world, once](const std::string& state, BaseScene*) {
        if (state != BaseScene::_Opened || !*once) return;
        auto run = std::move(*once);
        *once = nullptr;
        run(*world);
    });
}

// Opens the town map and lifts the curtain once it has loaded.
void TownMapBehindCurtain(engine::World& world, std::function<void(LobbyScene*)> done) {
    LoadBundles(world, {"lobby.assetbundle", "lobby_plotes.assetbundle"}, [done] {
        auto* lobby = MySceneManager::GetDefault().Navigation<LobbyScene>(kLobbyScene);
        if (!lobby) {
            engine::LogError(std::string("The town map template \"") + kLobbyScene + "\" is missing");
            CloseCurtain();
            return;
        }
        engine::Handle<LobbyScene> handle(*lobby);
        lobby->AddListener([done, handle](const std::string& state, BaseScene*) {
            if (state == BaseScene::_Loaded) CloseCurtain();
            if (state == BaseScene::_Animationed && done) done(handle.get());
        });
    });
}

}  // namespace

std::optional<RoomConfig> EnterableLastRoom() {
    auto room = DecorationHelper::GetLastPlayRoomConfig();
    if (room && room->IsVersionSupport() && room->IsDetailsDownloaded()) return room;
    return std::nullopt;
}

void SetBundleLoader(BundleLoader loader) { LoaderSlot::Get().loader = std::move(loader); }

void LoadBundles(engine::World& world, const std::vector<std::string>& names, std::function<void()> done) {
    if (auto& loader = LoaderSlot::Get().loader) return loader(world, names, std::move(done));
    std::vector<std::string> missing;
    for (const auto& name : names)
        if (!ReloadContentBundle(name)) missing.push_back(name);
    if (missing.empty()) {
        if (done) done();
        return;
    }
    LoaderHelper::Get().LoadBundles(world, missing, std::move(done));
}

RoomScene* EnterLastRoom(std::function<void()> done, EntryPopups popups) {
    auto* scene = MySceneManager::GetDefault().Navigation<RoomScene>(kRoomScene);
    if (!scene) {
        engine::LogError(std::string("The room screen template \"") + kRoomScene + "\" is missing");
        return nullptr;
    }
    scene->OnStart();
    if (popups != EntryPopups::None) KestovaHelper3::ShowTransitionPopup(popups == EntryPopups::Transition);
    if (done) done();
    return scene;
}

LobbyScene* EnterTownMap(std::function<void()> done) {
    ReloadContentBundle("lobby.assetbundle");
    ReloadContentBundle("lobby_plotes.assetbundle");
    auto* scene = MySceneManager::GetDefault().Navigation<LobbyScene>(kLobbyScene);
    if (!scene) {
        engine::LogError(std::string("The town map template \"") + kLobbyScene + "\" is missing");
        return nullptr;
    }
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
        LoadBundles(world, {"common.assetbundle", "match3.assetbundle", "city.assetbundle"},
                    [&world, done, isTransition] {
                        auto room = EnterableLastRoom();
                        if (!room) {
                            TownMapBehindCurtain(world, done ? [done](LobbyScene*) { done(); }
                                                             : std::function<void(LobbyScene*)>{});
                            return;
                        }
                        auto details = room->details_v2();
                        LoadLevelConfig(world, [&world, details, done, isTransition] {
                        LoadBundles(world, details, [done, isTransition] {
                            CloseCurtain();
                            auto* scene = MySceneManager::GetDefault().Navigation<RoomScene>(kRoomScene);
                            if (!scene) {
                                engine::LogError(std::string("The room screen template \"") + kRoomScene +
                                                 "\" is missing");
                                return;
                            }
                            if (done) {
                                auto once = std::make_shared<std::function<void()>>(done);
                                scene->AddListener([once](const std::string& state, BaseScene*) {
                                    if (state != BaseScene::_Opened || !*once) return;
                                    auto run = std::move(*once);
                                    *once = nullptr;
                                    run();
                                });
                            }
                            scene->OnStart();
                            if (isTransition) KestovaHelper3::ShowTransitionPopup(true);
                        });
                        });
                    });
    });
}

void JoinToRoom(const std::optional<RoomConfig>& room, std::function<void()> done, engine::Vec3 position) {
    if (!room || !room->IsVersionSupport()) {
        Toast("message_low_version", position);
        return;
    }
    if (!room->IsDetailsDownloaded()) {
        Toast("message_downloading", position);
        return;
    }
    DecorationHelper::SetLastPlayRoomId(room->id);
    JoinToRoom(std::move(done), true);
}

void JoinToLobby(std::function<void(LobbyScene*)> done) {
    UnderCurtain([done](engine::World& world) {
        LoadBundles(world, {"common.assetbundle"}, [&world, done] { TownMapBehindCurtain(world, done); });
    });
}

void JoinToPlay(const std::string& type, int level, const std::vector<std::string>& boosters,
                const LevelConfig& levelConfig, std::function<void(const PlayData&)> completed_callback) {
    auto config = std::make_shared<LevelConfig>(levelConfig.Clone());
    UnderCurtain([type, level, boosters, config, completed_callback](engine::World& world) {
        std::vector<std::string> names{"common.assetbundle", "match3.assetbundle"};
        // Coming from the town map no room's details are in memory; the level screen draws on the first's.
        const auto rooms = DecorationHelper::TownRooms();
        bool anyInMemory = false;
        for (const auto& room : rooms) anyInMemory |= room.IsDetailAtMemory();
        if (!anyInMemory && !rooms.empty())
            for (const auto& detail : rooms.front().details_v2()) names.push_back(detail);
        LoadBundles(world, names, [type, level, boosters, config, completed_callback] {
            CloseCurtain();
            MySceneManager::GetDefault().Clear();
            auto* screen = MySceneManager::GetBack().Navigation<PlayScene>(PlayScene::kPrefab);
            if (!screen) {
                engine::LogError("The level screen cannot be opened");
                return;
            }
            screen->OnStart(type, level, boosters, *config, completed_callback);
        });
    });
}

}  // namespace kestova::KestovaHelper
