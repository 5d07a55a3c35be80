#include "board/boosters/GrasslandBooster.h"

#include <string>
#include <utility>
#include <vector>

#include "board/boosters/LineSweep.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"

namespace kestova {
namespace {

const char* HeadName(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return "fx_grassland_up";
        case Direction::Down:
            return "fx_grassland_down";
        case Direction::Left:
            return "fx_grassland_left";
        case Direction::Right:
            return "fx_grassland_right";
    }
    return "";
}

constexpr float kPushStep = 1.1f * 0.9f;
constexpr int kHeadOrder = 265;
constexpr int kTrailOrder = 267;
constexpr float kStopEffectSeconds = 5;
// How far and how long the head glides on by itself once it has squashed.
constexpr float kGlideDistance = 20;

// The head squashes at the start, then wobbles for ever while it glides on along the direction.
void LaunchHead(engine::GameObject& head, engine::Vec3 direction, const std::string& startId,
                const std::string& runningId) {
    engine::TweenManager* tweens = engine::TweenRunner::For(head.world());
    if (!tweens) return;
    engine::Transform& look = head.transform();
    engine::SequenceHandle squash = tweens->CreateSequence();
    squash.Append(engine::ScaleX(look, 1.25f, 0.06f)).Join(engine::ScaleY(look, 1.35f, 0.06f));
    squash.Append(engine::ScaleX(look, 1, 0.02f)).Join(engine::ScaleY(look, 1, 0.02f));
    squash.SetId(startId);
    engine::Handle<engine::GameObject> held(head);
    squash.OnComplete([held, direction, runningId] {
        engine::GameObject* head = held.get();
        engine::TweenManager* tweens = head ? engine::TweenRunner::For(head->world()) : nullptr;
        if (!tweens) return;
        engine::Transform& look = head->transform();
        engine::SequenceHandle wobble = tweens->CreateSequence();
        wobble.Append(engine::ScaleX(look, 1.05f, 0.15f)).Join(engine::ScaleY(look, 0.95f, 0.15f));
        wobble.Append(engine::ScaleX(look, 1, 0.25f)).Join(engine::ScaleY(look, 1, 0.25f));
        wobble.SetLoops(-1).SetId(runningId);
        engine::Move(look, look.position() + direction * kGlideDistance,
                     kGlideDistance * GrasslandBooster::kCellSeconds)
            .SetEase(engine::Ease::Linear)
            .SetId(runningId);
    });
}

// The head pops and goes once its sweep is over.
void RetireHead(engine::GameObject& head, const std::string& runningId) {
    engine::World& world = head.world();
    engine::TweenManager* tweens = engine::TweenRunner::For(world);
    if (!tweens) {
        world.Destroy(head);
        return;
    }
    tweens->Kill(engine::TweenId(runningId));
    engine::Handle<engine::GameObject> held(head);
    engine::SequenceHandle pop = tweens->CreateSequence();
    pop.Append(engine::Scale(head.transform(), 1.25f, 0.1f))
        .Append(engine::Scale(head.transform(), 0, 0.15f));
    pop.AppendCallback([held] {
        if (engine::GameObject* head = held.get()) head->world().Destroy(*head);
    });
}

}  // namespace

void GrasslandBooster::Running(LandingAction) {
    if (BoardSprite* board = Board()) board->PlaySound("box_grassland.mp3");
    _ForceMethod = BoardSpriteHelper::AddLineBombForce;
    const std::vector<Direction> directions = line_sweep::Directions(isVertical, isHorizontal);
    if (directions.empty()) {
        engine::LogWarning("Grass sweep " + gameObject().name() + " has no direction; it only ends");
    }
    const Point start = MainGrid ? MainGrid->Point : Point();
    StartDirections(start, directions, [this] { DestroySelf(kEndSeconds); });
}

bool GrasslandBooster::DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) {
    CandyHelper::CreatorLight(baseGrid);
    return line_sweep::Stops(baseGrid, [&] { return HitCell(baseGrid, isGrasslandGrid, grids, true); });
}

std::vector<BaseGrid*> GrasslandBooster::GetGrids() {
    BoardSprite* board = Board();
    if (!board || !MainGrid) return {};
    return line_sweep::Reach(*board, MainGrid->Point, isVertical, isHorizontal);
}

void GrasslandBooster::StartDirections(Point point, const std::vector<Direction>& directions,
                                       std::function<void()> done) {
    line_sweep::StartEach<Direction>(directions, std::move(done),
                                     [this, point](const Direction& direction, std::function<void()> end) {
                                         StartDirection(point, direction, std::move(end));
                                     });
}

void GrasslandBooster::StartDirection(Point point, Direction direction, std::function<void()> end) {
    if (!StartRoutine(Sweep(point, direction, end))) {
        engine::LogWarning("Grass sweep " + gameObject().name() + " is inactive; its direction is skipped");
        if (end) end();
    }
}

std::vector<BaseGrid*> GrasslandBooster::GetGrids(Point point, Direction direction) {
    BoardSprite* board = Board();
    if (!board) return {};
    return line_sweep::Cells(*board, point, direction, true);
}

std::vector<BaseGrid*> GrasslandBooster::GetForceGrids(BaseGrid& grid, Direction direction) {
    BoardSprite* board = Board();
    if (!board) return {};
    return line_sweep::SideCells(*board, grid, direction);
}

void GrasslandBooster::OnDestroy() {
    for (const auto& head : heads_) {
        if (head) world().Destroy(*head);
    }
    heads_.clear();
    BaseBooster::OnDestroy();
}

engine::Routine GrasslandBooster::Sweep(Point point, Direction direction, std::function<void()> end) {
    co_await engine::EndOfFrame{};
    double due = world().time().time;
    BoardSprite* board = Board();
    if (!board) {
        if (end) end();
        co_return;
    }
    engine::Vec3 position = board->GetGridPosition(point);
    const engine::Vec3 vector = line_sweep::Vector(direction);
    const engine::Vec3 step = vector * kPushStep;
    engine::Handle<engine::GameObject> head =
        ParticleSystemHelper::Instantiate(HeadName(direction), &board->transform(), position, kHeadOrder);
    if (head) {
        ParticleSystemHelper::Instantiate("fx_ditan_ziyuan.prefab", &head->transform(), kTrailOrder);
        heads_.push_back(head);
    }
    // The box's own cell turns to grass first; the sweep lays grass from here on.
    if (MainGrid) MainGrid->GrasslandGrid(true);
    if (BaseGrid* cell = board->GetVisableGrid(point)) {
        WallBreaker(*board).DestoryWalls(cell, direction);
        _ForceMethod(position, GetForceGrids(*cell, direction));
    }
    due += kLaunchSeconds;
    co_await line_sweep::Until(world(), due);

    const std::string runningId = world().visualRandom().NewGuid();
    const std::string startId = world().visualRandom().NewGuid();
    if (head) LaunchHead(*head, vector, startId, runningId);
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
        const bool blocked = DestoryGrid(*cell, true, hit);
        emptied.insert(emptied.end(), hit.begin(), hit.end());
        _ForceMethod(position, GetForceGrids(*cell, direction));
        if (blocked) {
            if (head) world().Destroy(*head);
            if (engine::GameObject* stop = ParticleSystemHelper::Instantiate(
                    "fx_grassland_destory", &board->transform(), position, kHeadOrder)) {
                world().Destroy(*stop, kStopEffectSeconds);
            }
            break;
        }
        WallBreaker(*board).DestoryWalls(cell, direction);
    }
    DestoryEdgeGrids(step_identifier, line_sweep::Live(emptied));
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world()))
        tweens->Kill(engine::TweenId(startId));
    due += kCellSeconds;
    co_await line_sweep::Until(world(), due);
    if (head) {
        // It goes by itself from here on.
        std::erase_if(heads_, [&head](const auto& kept) { return !kept || kept == head; });
        RetireHead(*head, runningId);
    }
    if (end) end();
}

}  // namespace kestova
