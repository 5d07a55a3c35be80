#include "board/boosters/LineBombBooster.h"

#include <utility>

#include "board/boosters/LineSweep.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace kestova {
namespace {

// The rocket asset flies along its own negative X axis; this turns it onto the direction.
float RocketAngle(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return 270;
        case Direction::Down:
            return 90;
        case Direction::Left:
            return 0;
        case Direction::Right:
            return 180;
    }
    return 0;
}

// The pushes advance a little less than a cell per hit, so they trail the rocket's look.
constexpr float kPushStep = 1.1f * 0.9f;
constexpr int kEffectOrder = 265;

}  // namespace

void LineBombBooster::Running(LandingAction) {
    if (BoardSprite* board = Board()) board->PlaySound("rocket_bomb.wav");
    _ForceMethod = BoardSpriteHelper::AddLineBombForce;
    const std::vector<Direction> directions = line_sweep::Directions(isVertical, isHorizontal);
    if (directions.empty()) {
        engine::LogWarning("Line effect " + gameObject().name() + " has no direction; it only ends");
    }
    const Point start = MainGrid ? MainGrid->Point : Point();
    StartDirections(start, directions, [this] { DestroySelf(kEndSeconds); });
}

bool LineBombBooster::DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) {
    CandyHelper::CreatorLight(baseGrid);
    return line_sweep::Stops(baseGrid, [&] { return HitCell(baseGrid, isGrasslandGrid, grids, true); });
}

std::vector<BaseGrid*> LineBombBooster::GetGrids() {
    BoardSprite* board = Board();
    if (!board || !MainGrid) return {};
    return line_sweep::Reach(*board, MainGrid->Point, isVertical, isHorizontal);
}

void LineBombBooster::StartDirections(Point point, const std::vector<Direction>& directions,
                                      std::function<void()> done) {
    line_sweep::StartEach<Direction>(directions, std::move(done),
                                     [this, point](const Direction& direction, std::function<void()> end) {
                                         StartDirection(point, direction, std::move(end));
                                     });
}

void LineBombBooster::StartDirection(Point point, Direction direction, std::function<void()> end) {
    if (!StartRoutine(Rocket(point, direction, end))) {
        // An inactive effect runs no routine; its rocket counts as ended so the effect still goes.
        engine::LogWarning("Line effect " + gameObject().name() + " is inactive; its rocket is skipped");
        if (end) end();
    }
}

std::vector<BaseGrid*> LineBombBooster::GetGrids(Point point, Direction direction) {
    BoardSprite* board = Board();
    if (!board) return {};
    return line_sweep::Cells(*board, point, direction, false);
}

std::vector<BaseGrid*> LineBombBooster::GetForceGrids(BaseGrid& grid, Direction direction) {
    BoardSprite* board = Board();
    if (!board) return {};
    return line_sweep::SideCells(*board, grid, direction);
}

engine::Routine LineBombBooster::Rocket(Point point, Direction direction, std::function<void()> end) {
    co_await engine::EndOfFrame{};
    double due = world().time().time;
    BoardSprite* board = Board();
    if (!board) {
        if (end) end();
        co_return;
    }
    engine::Vec3 position = board->GetGridPosition(point);
    std::vector<engine::Handle<engine::ParticleSystem>> particles;
    if (engine::GameObject* look = ParticleSystemHelper::Instantiate(fx_skill_h_fileName, &board->transform(),
                                                                     position, kEffectOrder)) {
        look->transform().SetLocalEulerAngles({0, 0, RocketAngle(direction)});
        for (auto* system : look->GetComponentsInChildren<engine::ParticleSystem>(true))
            particles.emplace_back(system);
    }
    const engine::Vec3 step = line_sweep::Vector(direction) * kPushStep;
    bool grass = IsMainGrasslandGrid();
    if (BaseGrid* cell = board->GetVisableGrid(point)) {
        WallBreaker(*board).DestoryWalls(cell, direction);
        _ForceMethod(position, GetForceGrids(*cell, direction));
    }
    due += kLaunchSeconds;
    co_await line_sweep::Until(world(), due);

    std::vector<engine::Handle<BaseGrid>> emptied;
    for (const engine::Handle<BaseGrid>& held : line_sweep::Hold(GetGrids(point, direction))) {
        if (!held) continue;
        due += line_sweep::Distance(point, held->Point) * kCellSeconds;
        co_await line_sweep::Until(world(), due);
        board = Board();
        BaseGrid* cell = held.get();
        if (!board || !cell) break;
        point = cell->Point;
        position += step;
        std::vector<BaseGrid*> hit;
        const bool blocked = DestoryGrid(*cell, grass, hit);
        emptied.insert(emptied.end(), hit.begin(), hit.end());
        _ForceMethod(position, GetForceGrids(*cell, direction));
        // From a grass cell on, the rocket lays grass.
        if (cell->IsGrasslandGrid) grass = true;
        if (blocked) {
            for (const auto& system : particles) {
                if (system) system->Stop(true);
            }
            break;
        }
        WallBreaker(*board).DestoryWalls(cell, direction);
    }
    DestoryEdgeGrids(step_identifier, line_sweep::Live(emptied));
    if (end) end();
}

}  // namespace kestova
