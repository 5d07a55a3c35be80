#include "app/GameWindow.h"

#include <algorithm>
#include <cstdio>

#include "app/AdvertView.h"
#include "app/BackendOption.h"
#include "app/ContentBundles.h"
#if KESTOVA_DEVTOOLS
#include "app/DeveloperGrants.h"
#endif
#include "app/GameWiring.h"
#include "app/KestovaApp.h"
#include "app/KestovaSplash.h"
#include "app/SdlLifecycle.h"
#include "app/StartFailure.h"
#include "board/model/LevelFiles.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameStage.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "level/LevelRoadHooks.h"
#include "meta/DecorationHelper.h"

namespace kestova::app {
namespace {

int Failed() {
    std::fprintf(stderr, "%s\n", StartFailure().c_str());
    return 1;
}

// The logged reason a first screen cannot open, or 0.
int CheckFirstScreen(const AppOptions& options) {
    if (options.level > 0 && !LevelRoadHooks::Get().LoadLevel("Normals", options.level)) {
        // Levels are numbered from 1 without gaps.
        int last = 0;
        while (LevelRoadHooks::Get().LoadLevel("Normals", last + 1)) ++last;
        std::string message = "Level " + std::to_string(options.level) + " cannot be opened";
        if (options.level > last) message += ": the levels are 1 to " + std::to_string(last);
        engine::LogError(message);
        return 1;
    }
    if (!options.room.empty()) {
        bool known = options.room == DecorationHelper::ApartmentRoomId;
        for (const auto& town : DecorationHelper::TownRooms()) known |= town.id == options.room;
        if (!known) {
            engine::LogError("No room \"" + options.room + "\" in the town list");
            return 2;
        }
    }
    return 0;
}

}  // namespace

GameRoot::GameRoot(engine::World& world, engine::RenderSystem& render, const AppOptions& options) {
    if (!options.contentDir.empty()) SetContentFolder(options.contentDir);
    world.CreateObject("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
    world.CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
    // The stacks answer the back key in the order they were first asked for: the band drawn on top first,
    // so a popup over the level screen hears the key before the level does.
    MySceneManager::GetFront();
    MySceneManager::GetDefault();
    MySceneManager::GetBack();
    InstallGame(world, ContentFolder());
    status_ = CheckFirstScreen(options);
    if (status_ != 0) return;
    SetFirstScreen({options.room, options.level});
    // Headless and offscreen runs have nobody to close an advert: the simulated one ends by itself.
    if (!options.headless && options.screenshotPath.empty()) AdvertView::Add(world);
#if KESTOVA_DEVTOOLS
    if (!options.room.empty()) DeveloperGrants::Add(world);
#endif
    world.CreateObject("KestovaSplash").AddComponent<KestovaSplash>();
}

GameRoot::~GameRoot() {
    SetFirstScreen({});
    // The toolkit's sprites and templates go with the world that set them up.
    engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
    PrefabSource::Install(nullptr);
    // So are the bundles: a root built after this one loads its own.
    engine::AssetBundles::Instance().UnloadAll(true);
}

int RunGame(const AppOptions& options) {
    engine::World world(engine::WorldOptions{options.seed, nullptr});
    PointAtBackend(options);
    const bool offscreen = !options.screenshotPath.empty();
    auto stage = GameStage::Open(world, {options.headless, {"Kestova", kGameWindow, offscreen}});
    if (!stage) return 1;
    GameRoot root(world, stage->render(), options);
    if (root.status() != 0) return root.status();
    world.RaiseStart();
    if (options.headless || offscreen) {
        // Stops early when the start fails.
        engine::RunFrames(world, std::max(1, options.frames));
        if (!world.quitRequested()) world.RaiseQuit();
        if (!StartFailure().empty()) return Failed();
        if (!offscreen) {
            engine::LogInfo("headless run finished after " + std::to_string(world.time().frameCount) +
                            " frames");
            return 0;
        }
        if (!stage->render().SaveScreenshot(options.screenshotPath)) {
            engine::LogError("Cannot write the screenshot " + options.screenshotPath);
            return 1;
        }
        engine::LogInfo("frame " + std::to_string(world.time().frameCount) + " written to " +
                        options.screenshotPath);
        return 0;
    }
    RunWindowFrames(world, *stage->window(), stage->render(), stage->input(), options.frames);
    return StartFailure().empty() ? 0 : Failed();
}

}  // namespace kestova::app
