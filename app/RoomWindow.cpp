#include "app/RoomWindow.h"

#include <SDL.h>

#include "app/BackendOption.h"
#include "app/BoardScene.h"
#include "app/EconomyBench.h"
#include "app/GameWiring.h"
#include "app/SdlLifecycle.h"
#include "board/model/ContentAssets.h"
#include "economy/BoosterHelper.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameStage.h"
#include "framework/PrefabSource.h"
#include "level/LevelRoadHooks.h"
#include "framework/StandInApp.h"
#include "meta/DecorationHelper.h"
#include "meta/MetaContent.h"
#include "meta/Navigation.h"
#include "social/settings/SettingsInstall.h"
#include "ui/CommonAssets.h"
#include "ui/Toolkit.h"

namespace kestova::app {

namespace {

constexpr engine::PixelSize kRoomWindow{960, 540};

// Buttons in the top middle that grant coins and money, so a person can decorate before levels pay.
void AddRoomBench(engine::World& world) {
    engine::GameObject& bench = world.CreateObject("RoomBench");
    bench.SetPersistent(true);
    // The high order keeps the bench above canvases with a lower one.
    bench.AddComponent<engine::ui::Canvas>().sortingOrder = 30000;
    bench.AddComponent<engine::ui::CanvasScaler>().settings.referenceResolution = {1920, 1080};
    struct Entry {
        const char* label;
        const char* booster;
        int64_t number;
        float x;
    };
    // The buttons are 340 apart and 300 wide, which leaves a gap of 40; a wider button needs new x
    // values too.
    for (const Entry& e : {Entry{"+500 coins", "booster_coins", 500, 20}, Entry{"+50 money", "booster_money", 50, 360}}) {
        engine::GameObject& go = world.CreateObject(e.label, &bench.transform());
        auto& rect = go.AddComponent<engine::ui::RectTransform>();
        rect.SetAnchoredPosition({e.x, 470});
        rect.SetSizeDelta({300, 80});
        go.AddComponent<engine::ui::Image>().SetColor({0.95f, 0.6f, 0.2f, 1});
        auto& button = go.AddComponent<engine::ui::Button>();
        engine::GameObject& text = world.CreateObject("Text", &go.transform());
        auto& textRect = text.AddComponent<engine::ui::RectTransform>();
        textRect.SetSizeDelta({300, 80});
        auto& t = text.AddComponent<engine::ui::Text>();
        t.SetText(e.label);
        t.fontSize = 40;
        t.alignment = engine::ui::TextAnchor::MiddleCenter;
        // The label covers the whole button, so it must not take the tap meant for the button
        // beneath.
        t.raycastTarget = false;
        // Copied out of the loop's entry, which no longer exists when the button is tapped.
        const std::string booster = e.booster;
        const int64_t number = e.number;
        button.onClick().AddListener([booster, number] {
            BoosterPackageConfig package;
            package.boosters.push_back({booster, number, 0});
            BoosterHelper::ShowBoostersEffect(package, {}, true);
        });
    }
}

}  // namespace

// Keeps the level files alive as long as the window, since InstallPlay is given a reference to
// them. Defined here so that the header needn't know the type.
struct RoomRoadWindow::Parts {
    std::unique_ptr<ContentAssets> levels;
};

// An early return leaves a non-zero status on an object that still exists, so the destructor runs
// for it as well. Callers must check status() before raising the start.
RoomRoadWindow::RoomRoadWindow(engine::World& world, engine::RenderSystem& render, const AppOptions& options)
    : parts_(std::make_unique<Parts>()) {
    const std::filesystem::path content =
        options.contentDir.empty() ? CommonAssets::DefaultContentDir() : std::filesystem::path(options.contentDir);
    engine::GameObject& es = world.CreateObject("EventSystem");
    es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
    es.AddComponent<engine::ui::EventSystem>();
    SetUpToolkit(world, content);
    InstallSettings(content);
    LoadEconomyContent(content);
    // A failure here ends construction, whereas a bundle missing in the loop below is only logged
    // and the rest carries on.
    if (!LoadRoomContent(content)) {
        status_ = 1;
        return;
    }
    // The level screen, the board's pieces, the level files and the event buttons, as the loader keeps them.
    for (const char* bundle : {"level", "match3", "level_1_20", "level_21_40", "events"})
        if (!ReloadContentBundle(bundle)) engine::LogError(std::string("No content bundle ") + bundle);
    const std::string room = options.room;
    // The apartment is accepted without a look at the town list; any other id has to match an
    // entry exactly.
    bool known = room == DecorationHelper::ApartmentRoomId;
    for (const auto& town : DecorationHelper::TownRooms()) known |= town.id == room;
    if (!known) {
        engine::LogError("No room \"" + room + "\" in the town list");
        status_ = 2;
        return;
    }
    parts_->levels = std::make_unique<ContentAssets>(content);
    // The aspect comes from the fixed window size: 960 / 540 is about 1.78.
    AddLevelCameras(world, float(kRoomWindow.width) / float(kRoomWindow.height));
    InstallPlay(world, *parts_->levels);
    StartPlayServices();
    // Wraps the joinToPlay hook already installed, so this has to follow InstallPlay. A later
    // plain assignment to the hook, such as the one in InstallMeta, would drop the camera step.
    auto& road = LevelRoadHooks::Get();
    // The main camera follows each level screen's board.
    road.joinToPlay = [next = road.joinToPlay, &world](const std::string& type, int level,
                                                      const std::vector<std::string>& pieces,
                                                      const LevelConfig& file, PlayCompletedCallback completed) {
        // The wrapped hook goes first, because the camera step is meant for the board of the level
        // being entered.
        next(type, level, pieces, file, std::move(completed));
        FollowLevelBoard(world);
    };
    // The room id is captured by value, as the constructor's local is gone when the hook runs; the
    // world is captured by reference and must still be there.
    StandInApp::SetStartHook([&world, room] {
        // What the title screen's play button will do first.
        ExtraHelper::RoomObjectChanged();
        // Set before JoinToRoom, which is given no room of its own here.
        DecorationHelper::SetLastPlayRoomId(room);
        KestovaHelper::JoinToRoom(nullptr);
        AddRoomBench(world);
    });
    // Added after the hook is set, so the application finds it at its start.
    world.CreateObject("KestovaApp").AddComponent<StandInApp>();
}

RoomRoadWindow::~RoomRoadWindow() {
    // The hook refers to the world, so it must not stay registered after the window goes.
    StandInApp::SetStartHook({});
    // The toolkit's sprites and templates go with the window that set them up.
    engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
    PrefabSource::Install(nullptr);
}

int RunRoomWindow(const AppOptions& options) {
    engine::World world(engine::WorldOptions{options.seed, nullptr});
    PointAtBackend(options);
    // Asking for a screenshot is enough to go offscreen, even without the headless option.
    const bool offscreen = !options.screenshotPath.empty() || options.headless;
    auto stage = GameStage::Open(world, {false, {"Kestova", kRoomWindow, offscreen}});
    if (!stage) return 1;
    // Declared after the world and the stage, so it is destroyed before them on every return
    // below.
    RoomRoadWindow window(world, stage->render(), options);
    if (window.status() != 0) return window.status();
    world.RaiseStart();
    return RunStageFrames(world, *stage, offscreen, options);
}

}  // namespace kestova::app
