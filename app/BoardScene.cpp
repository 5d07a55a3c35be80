#include "app/BoardScene.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/BackendOption.h"
#include "app/EconomyBench.h"
#include "app/SdlLifecycle.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelRun.h"
#include "level/LevelWiring.h"
#include "level/PlayHost.h"
#include "level/PlayScene.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/standin/StandinPieces.h"
#include "board/engine/standin/StandinPlayScene.h"
#include "board/model/LevelFiles.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "framework/ConstHelper.h"
#include "framework/GameStage.h"
#include "framework/MySceneManager.h"
#include "framework/StandInApp.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "social/settings/SettingsInstall.h"
#include "ui/CommonAssets.h"
#include "ui/Toolkit.h"

namespace kestova::app {
namespace {


// Shows a page of 13 x 9 cells with a margin, until the page camera fits the page's own cells.
constexpr float kCameraSize = 9.4f;
// Room left around the page's cells, in world units.
constexpr float kPageMargin = 0.6f;
// The share of the window's width left for the board between the level screen's side panels: goals and
// moves on the left, boosters and gear on the right.
constexpr float kBoardShareOfWidth = 0.62f;

// Keeps the main camera on the current page: its cells, however few, fill the window with a margin
// and are never cut off. The board's own pans still move the pieces under it; a change of page
// glides the camera to the new fit.
class PageCamera : public engine::Component {
public:
    engine::Handle<BoardSprite> board;
    float aspect = float(kWindowSize.width) / float(kWindowSize.height);

protected:
    void LateUpdate() override {
        BoardSprite* owner = board.get();
        auto* camera = gameObject().GetComponent<engine::Camera>();
        if (!owner || !camera || owner->VisableList().empty()) return;
        const auto& centres = owner->Level().centers;
        if (owner->currentVisable < 0 || owner->currentVisable >= int(centres.size())) return;
        const BoardCenter centre = centres[std::size_t(owner->currentVisable)];
        int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
        for (const BaseGrid* cell : owner->VisableList()) {
            top = std::min(top, cell->Point.row), bottom = std::max(bottom, cell->Point.row);
            left = std::min(left, cell->Point.col), right = std::max(right, cell->Point.col);
        }
        // The board puts the page centre at the origin; the camera looks at the middle of its cells.
        const float cell = ConstHelper::GridWidth;
        const engine::Vec3 at{(float(left + right) * 0.5f - centre.col) * cell,
                              -(float(top + bottom) * 0.5f - centre.row) * cell, -10};
        const float width = float(right - left + 1) * cell + 2 * kPageMargin;
        const float height = float(bottom - top + 1) * cell + 2 * kPageMargin;
        const float size = std::max(height * 0.5f, width * 0.5f / (aspect * kBoardShareOfWidth));
        float follow = 1;
        if (placed_) follow = 1 - std::exp(-8 * world().time().unscaledDeltaTime);
        placed_ = true;
        const engine::Vec3 from = transform().position();
        transform().SetPosition(from + (at - from) * follow);
        camera->orthographicSize += (size - camera->orthographicSize) * follow;
    }

private:
    bool placed_ = false;
};

engine::Camera& AddCamera(engine::World& world, const char* name, uint32_t mask) {
    engine::GameObject& object = world.CreateObject(name);
    object.transform().SetPosition({0, 0, -10});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.orthographicSize = kCameraSize;
    camera.cullingMask = mask;
    return camera;
}

}  // namespace

struct LevelRoadWindow::Parts {
    std::unique_ptr<StandinTemplates> templates;
    int swaps = 0;
    std::optional<LevelConfig> file;
};

void AddLevelCameras(engine::World& world, float aspect) {
    const uint32_t inputLayer = 1u << StandinPlayScene::kInputLayer;
    engine::Camera& main = AddCamera(world, "Main Camera", ~inputLayer);
    main.gameObject().SetTag("MainCamera");
    main.backgroundColor = {0.09f, 0.11f, 0.16f, 1};
    main.gameObject().AddComponent<PageCamera>().aspect = aspect;
    // The board's pointer surface is seen by its own camera, which draws nothing else. It is asked after
    // the interface, so a popup, button or tutorial overlay over the board gets its taps first.
    engine::Camera& ui = AddCamera(world, "UI Camera", inputLayer);
    ui.clearFlags = engine::CameraClearFlags::Nothing;
    ui.depth = 1;
    ui.gameObject().AddComponent<engine::Physics2DRaycaster>().order = 1;
}

BoardSprite* FollowLevelBoard(engine::World& world) {
    auto* screen = dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene());
    BoardSprite* board = screen ? screen->Board() : nullptr;
    PageCamera* follow = world.FindFirst<PageCamera>();
    if (board && follow) follow->board = board;
    return board;
}

LevelRoadWindow::LevelRoadWindow(engine::World& world, engine::RenderSystem& render, const AppOptions& options)
    : parts_(std::make_unique<Parts>()) {
    AddLevelCameras(world, float(kWindowSize.width) / float(kWindowSize.height));
    engine::GameObject& events = world.CreateObject("EventSystem");
    events.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
    events.AddComponent<engine::ui::EventSystem>();
    const std::filesystem::path content =
        options.contentDir.empty() ? ContentAssets::DefaultContentDir() : std::filesystem::path(options.contentDir);
    SetUpToolkit(world, CommonAssets::DefaultContentDir());
    LoadEconomyContent(content);
    // Last, so that the board's stand-in looks come with every template.
    parts_->templates = std::make_unique<StandinTemplates>(content);
    StandinTemplates& templates = *parts_->templates;
    InstallLevelRoad(world, templates.assets());
    InstallSettings(content);
    auto& hooks = LevelRoadHooks::Get();
    int& swaps = parts_->swaps;
    // Each level screen's board: the camera follows its pages.
    hooks.joinToPlay = [next = hooks.joinToPlay, &world, &swaps, &templates](
                           const std::string& type, int level, const std::vector<std::string>& pieces,
                           const LevelConfig& file, PlayCompletedCallback completed) {
        next(type, level, pieces, file, std::move(completed));
        BoardSprite* board = FollowLevelBoard(world);
        if (!board) return;
        for (BaseGrid* cell : board->grids_List) templates.ReportMissingSprites(cell->gameObject());
        board->OnStepStart.Subscribe(*board, [&swaps] { ++swaps; });
    };
    // This window has no room: the way back opens the current level's start popup again.
    hooks.joinToRoom = [](std::function<void()> then, bool) {
        MySceneManager::GetBack().Clear();
        MySceneManager::GetDefault().Clear();
        if (then) then();
        KestovaHelper2::JoinPlayLevel();
    };
    parts_->file = hooks.LoadLevel("Normals", options.level);
    if (!parts_->file) {
        // Levels are numbered from 1 without gaps.
        int last = 0;
        while (templates.assets().FindText(LevelFileName("Normals", last + 1))) ++last;
        std::string message = "Level " + std::to_string(options.level) + " cannot be opened";
        if (options.level > last) message += ": the levels are 1 to " + std::to_string(last);
        engine::LogError(message);
        return;
    }
    const int level = options.level;
    Parts* parts = parts_.get();
    StandInApp::SetStartHook([parts, level] {
        LevelRoadHooks::Get().OpenStartPopup({"Normals", level, parts->file->Clone(), false, {}, {}});
    });
    world.CreateObject("KestovaApp").AddComponent<StandInApp>();
}

LevelRoadWindow::~LevelRoadWindow() {
    StandInApp::SetStartHook({});
    LevelRoadHooks::Get().joinToPlay = nullptr;
    LevelRoadHooks::Get().joinToRoom = nullptr;
}

bool LevelRoadWindow::ok() const { return parts_->file.has_value(); }
int LevelRoadWindow::moves() const { return parts_->swaps; }

int RunBoardScene(const AppOptions& options) {
    engine::World world(engine::WorldOptions{options.seed, nullptr});
    PointAtBackend(options);
    const bool offscreen = !options.screenshotPath.empty() || options.headless;
    auto stage = GameStage::Open(world, {false, {"Kestova", kWindowSize, offscreen}});
    if (!stage) return 1;
    LevelRoadWindow window(world, stage->render(), options);
    if (!window.ok()) return 1;

    world.RaiseStart();
    const int exit = RunStageFrames(world, *stage, offscreen, options);
    if (!offscreen) engine::LogInfo(std::to_string(window.moves()) + " moves made");
    return exit;
}

}  // namespace kestova::app
