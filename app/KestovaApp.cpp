/*
 * Runs the start of the game and its return after an absence. OnAppStart stores the world in
 * StartContext and calls OpenApplication, which opens a requested room or level directly, or shows
 * the title and starts the services once the title has opened. A play press then passes the
 * version check and leads to the comic, the last room or the town map. ActiveToRoom repeats the
 * title part without starting the services again. The steps are chained callbacks, so the title is
 * held by handle and looked up anew in each.
 */
#include "app/KestovaApp.h"

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/ContentBundles.h"
#include "app/PlayerSummary.h"
#include "app/PurchaseScreens.h"
#include "app/StartFailure.h"
#include "app/StartServices.h"
#include "economy/CurrentLevel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/AudioHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/LoaderHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SavedValue.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "framework/backend/KestovaHelper3.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelRun.h"
#include "meta/ComicScene.h"
#include "meta/ContentUpdate.h"
#include "meta/DecorationHelper.h"
#include "meta/HomeScene.h"
#include "meta/LobbyScene.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "meta/VersionCheck.h"
#include "social/players/CityPlayerHelper.h"
#include "social/sync/SynchronizeHelper.h"

namespace kestova::app {

namespace {

// Start state shared by the free functions below. The world stays null until OnAppStart, so
// OpenApplication and ActiveToRoom check it first.
struct StartContext : SingletonClass<StartContext> {
    bool comicRun = false;
    engine::World* world = nullptr;
    FirstScreen first;
};

// A saved value of another type gives the fallback; reading it as a boolean directly would throw.
bool SavedBool(const Json& v, bool fallback) {
    return v.is_boolean() ? v.get<bool>() : fallback;
}

// Both defaults are true, so a save without a usable flag counts as not having seen the comic.
bool ComicNotSeen() {
    return SavedBool(GameDataHelper::Get().GetGroupValue("Tutorial", "ComicScene", Json(true)), true);
}

void CloseTitle(HomeScene* home) {
    if (home) MySceneManager::GetFront().Close(home);
}

// Leaves the title for the last room, or for the town map when no room can be entered. The title
// stays up while the bundles load, and with clearBack the back stack is emptied only after that,
// just before the new screen opens.
void EnterRoomOrTown(engine::World& world, engine::Handle<HomeScene> home, bool clearBack) {
    if (auto room = KestovaHelper::EnterableLastRoom()) {
        // Copied into the callback, because the room found here is local to this function.
        auto details = room->details_v2();
        KestovaHelper::LoadLevelConfig(world, [&world, details, home, clearBack] {
            KestovaHelper::UpdateConfigs(world);
            LoadStartBundles(world, details, [home, clearBack] {
                if (clearBack) MySceneManager::GetBack().Clear();
                CloseTitle(home.get());
                KestovaHelper::EnterLastRoom(nullptr, KestovaHelper::EntryPopups::AtStart);
            });
        });
        return;
    }
    KestovaHelper::UpdateConfigs(world);
    LoadStartBundles(world, {"lobby.assetbundle", "lobby_plotes.assetbundle"}, [home, clearBack] {
        if (clearBack) MySceneManager::GetBack().Clear();
        auto* lobby = KestovaHelper::EnterTownMap(nullptr);
        // Without a lobby no loaded state would ever arrive, so the title is closed at once.
        if (!lobby) {
            CloseTitle(home.get());
            return;
        }
        // The title keeps covering the town map until the lobby reports that it has loaded.
        lobby->AddListener([home](const std::string& state, BaseScene*) {
            if (state == BaseScene::_Loaded) CloseTitle(home.get());
        });
    });
}

// After the comic: the first room through the curtain with its popups; the comic counts as seen only now,
// so a comic left by quitting plays again.
void ComicEnded() {
    KestovaHelper::JoinToRoom(nullptr, true);
    CityPlayerHelper::Get().Register();
    LoaderHelper::Get().UnloadAsset(ComicScene::kBundle, true);
    GameDataHelper::Get().SetGroupValue("Tutorial", "ComicScene", Json(false));
    GameDataHelper::Get().Save();
}

void PlayComic(engine::World& world, HomeScene* title) {
    KestovaHelper::UpdateConfigs(world);
    CloseTitle(title);
    auto* comic = MySceneManager::GetDefault().Popup<ComicScene>(ComicScene::kPrefab);
    // A missing comic takes the same way out as a finished one, so the player still reaches the
    // first room and the flag is still saved.
    if (!comic) {
        engine::LogError(std::string("The comic \"") + ComicScene::kPrefab +
                         "\" is missing; the first room opens");
        ComicEnded();
        return;
    }
    comic->OnStart(&ComicEnded);
}

// The play press goes on only once the version check lets the player through.
std::function<void()> AfterVersionCheck(std::function<void()> play) {
    // The check comes at the press, not when the title opens, so each press is checked anew.
    return [play = std::move(play)] { KestovaHelper::UpdateApplicationVersion(play); };
}

// The services of a start, then the start's bundles, the player summary, the music and the purchase
// service; `ready` runs once all are started.
void StartUp(engine::World& world, bool comicRun, std::function<void()> ready) {
    KestovaHelper3::ClearDailyData();
    StartServices();
    // Order matters here: synchronising begins only after the social start reports back, and the
    // bundles load after that. The callbacks own copies of what they need, since StartUp may have
    // returned by then.
    StartSocial([w = &world, comicRun, ready = std::move(ready)] {
        SynchronizeHelper::Get().Initialize();
        LoadStartBundles(*w, StartBundles(comicRun), [w, ready] {
            KestovaHelper::UploadPlayer();
            // The jingle, then the music; without a jingle the music starts at once.
            auto& music = AudioHelper::GetMusic(*w);
            engine::AudioSource* jingle = music.Play("loading_join_application.mp3");
            // The clip's length is the music's delay: a jingle of 3.5 seconds starts the music
            // after 3.5, and a missing source or clip gives 0.
            const float delay = jingle && jingle->clip ? static_cast<float>(jingle->clip->length()) : 0.f;
            music.PlayBackground("play_background.mp3", delay);
            // The simulated store's pay sheet answers the purchase service.
            StartPurchaseScreens(*w);
            ready();
        });
    });
}

// A developer's first screen instead of the title: the room as the play button would enter it, or the
// level's start popup.
void OpenFirstScreen(engine::World& world, const FirstScreen& first) {
    // A room wins when both a room and a level are set.
    if (!first.room.empty()) {
        // Stored before joining, because JoinToRoom is not told which room is wanted.
        DecorationHelper::SetLastPlayRoomId(first.room);
        ExtraHelper::RoomObjectChanged();
        KestovaHelper::UpdateConfigs(world);
        KestovaHelper::JoinToRoom(nullptr);
        return;
    }
    // Copied out, since the callback must not depend on the caller's FirstScreen still existing.
    const int level = first.level;
    KestovaHelper::LoadLevelConfig(world, [level] {
        auto& road = LevelRoadHooks::Get();
        // When the file cannot be loaded, no popup opens. The popup gets a clone, not the road's
        // own file.
        if (auto file = road.LoadLevel("Normals", level))
            KestovaHelper3::OpenStartPopup({"Normals", level, file->Clone(), false, {}, {}, {}});
    });
}

}  // namespace

// OpenApplication copies this value when it runs, so it has to be set before the application
// object starts.
void SetFirstScreen(FirstScreen first) {
    StartContext::Get().first = std::move(first);
}

// Both conditions must hold: a player on level 2 gets no comic even if the flag still says it was
// not seen.
bool ComicRun() {
    return ComicNotSeen() && KestovaHelper2::GetLastPlayLevel() == 1;
}

// Four bundles for an ordinary start, seven for a comic run.
std::vector<std::string> StartBundles(bool comicRun) {
    std::vector<std::string> names{"common.assetbundle", "match3.assetbundle", "config.assetbundle",
                                   "city.assetbundle"};
    if (comicRun)
        names.insert(names.end(), {"moive.assetbundle", "coffee_shop.assetbundle", "level_1_20.assetbundle"});
    return names;
}

void KestovaApp::OnAppStart() {
    Program::OnAppStart();
    // Stored before OpenApplication, which fails without it. The saved mute settings are also
    // applied first, so no music starts at the wrong volume.
    StartContext::Get().world = &world();
    auto& data = GameDataHelper::Get();
    AudioHelper::GetMusic(world()).SetMuteVolume(
        SavedBool(data.GetValue("Setting_Mute_Music", Json(false)), false));
    AudioHelper::GetSound(world()).SetMuteVolume(
        SavedBool(data.GetValue("Setting_Mute_Sound", Json(false)), false));
    KestovaHelper::OpenApplication();
}

// Progress is written whenever the game may be ended from outside.
void KestovaApp::OnAppResume() {
    Program::OnAppResume();
    GameDataHelper::Get().Save();
    PlayerPrefsHelper::Store().Save();
}

void KestovaApp::OnAppActive(engine::TimeSpan timeSpan) {
    Program::OnAppActive(timeSpan);
    // A screen on the back stack counts as being in a level. After 15 minutes away (900 seconds)
    // the limit is 1800 with such a screen, so play continues; without one it is 600 and the title
    // returns. Reaching the limit exactly is enough.
    const bool inLevel = MySceneManager::GetBack().SceneCount() > 0;
    const double limit = (inLevel ? kLevelAwayMinutes : kAwayMinutes) * 60.0;
    if (timeSpan.TotalSeconds() >= limit) KestovaHelper::ActiveToRoom();
}

void KestovaApp::OnAppExit() {
    Program::OnAppExit();
    GameDataHelper::Get().Save();
    PlayerPrefsHelper::Store().Save();
}

}  // namespace kestova::app

namespace kestova::KestovaHelper {

using app::LoadStartBundles;
using app::StartContext;

void OpenApplication() {
    engine::World* world = StartContext::Get().world;
    if (!world) {
        engine::LogError("The start has no world to open the title screen in");
        return;
    }
    // Decided once, before the services start, and carried through the callbacks, so the bundles
    // loaded and the screen opened on play agree.
    const bool comicRun = app::ComicRun();
    StartContext::Get().comicRun = comicRun;
    const app::FirstScreen first = StartContext::Get().first;
    // A requested first screen skips the title, the version check and the comic, but still goes
    // through the whole of StartUp.
    if (!first.room.empty() || first.level > 0) {
        StartContext::Get().comicRun = false;
        app::StartUp(*world, false, [world, first] { app::OpenFirstScreen(*world, first); });
        return;
    }
    auto* home =
        MySceneManager::GetFront().Popup<HomeScene>(HomeScene::kPrefab, &SceneEffects::ColorFadeInEffect);
    if (!home) {
        app::FailStart(*world, std::string("The title screen template \"") + HomeScene::kPrefab +
                                   "\" is missing or damaged");
        return;
    }
    // The title may be gone by the time a load ends; the handle then gives null and the chain
    // stops there.
    engine::Handle<HomeScene> handle(*home);
    // Shared by the listener's calls, so a second opened state cannot start the services twice.
    auto started = std::make_shared<bool>(false);
    home->AddListener([world, handle, comicRun, started](const std::string& state, BaseScene*) {
        if (state != BaseScene::_Opened || *started) return;
        *started = true;
        app::StartUp(*world, comicRun, [world, handle, comicRun] {
            HomeScene* title = handle.get();
            if (!title) return;
            // The play action is handed over only when StartUp has finished, so play cannot lead
            // into a room before its services and bundles are there.
            title->OnStart(app::AfterVersionCheck([world, handle, comicRun] {
                HomeScene* t = handle.get();
                if (!t) return;
                std::string block;
                t->AppendGraphicRaycaster(block);
                if (comicRun) {
                    app::PlayComic(*world, t);
                    return;
                }
                app::EnterRoomOrTown(*world, handle, false);
            }));
        });
    });
}

void ActiveToRoom() {
    engine::World* world = StartContext::Get().world;
    // A title already on the front stack also stops this call, so repeated calls do not pile up
    // titles.
    if (!world || MySceneManager::GetFront().SceneCount() > 0) return;
    auto* home = MySceneManager::GetFront().Popup<HomeScene>(HomeScene::kPrefab);
    if (!home) return;
    engine::Handle<HomeScene> handle(*home);
    auto started = std::make_shared<bool>(false);
    home->AddListener([world, handle, started](const std::string& state, BaseScene*) {
        if (state != BaseScene::_Opened || *started) return;
        *started = true;
        KestovaHelper3::ClearDailyData();
        // The comic's bundles are left out, because this way always leads to a room or the town
        // map.
        LoadStartBundles(*world, app::StartBundles(false), [world, handle] {
            HomeScene* title = handle.get();
            if (!title) return;
            title->OnStart(app::AfterVersionCheck([world, handle] {
                HomeScene* t = handle.get();
                if (!t) return;
                std::string block;
                t->AppendGraphicRaycaster(block);
                AudioHelper::GetMusic(*world).PlayBackground("play_background.mp3");
                // True empties the back stack, so whatever was open there before the absence does
                // not remain under the new room.
                app::EnterRoomOrTown(*world, handle, true);
            }));
        });
    });
}

}  // namespace kestova::KestovaHelper

namespace kestova::app {

// Needed for the application template to create this component by name.
KESTOVA_DEFINE_COMPONENT(KestovaApp);

}  // namespace kestova::app
