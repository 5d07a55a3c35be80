/*
 * Runs the grass-laying sweep for one direction at a time: Travel creates a head effect, opens the
 * start cell, waits out the launch and lets Walk hit the cells with the grass flag held at true.
 * Look and hits run apart from each other: tweens move the head while Walk follows the due
 * schedule, and two ids per direction let Travel stop those tweens. heads_ lists the heads
 * OnDestroy has to remove, and a head leaves it before RetireHead plays its end.
 */
#include "board/boosters/GrasslandBooster.h"

#include <string>
#include <utility>
#include <vector>

#include "board/boosters/LineSweep.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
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

constexpr int kHeadOrder = 265;
constexpr int kTrailOrder = 267;
constexpr float kStopEffectSeconds = 5;
// How far and how long the head glides on by itself once it has squashed.
constexpr float kGlideDistance = 20;

// The head squashes at the start, then wobbles for ever while it glides on along the direction.
void LaunchHead(engine::GameObject& head, engine::Vec3 direction, const std::string& startId,
                const std::string& runningId) {
    engine::TweenManager* tweens = engine::TweenRunner::For(head.world());
    // Without a tween manager the head stays where it was put; the hits do not depend on it.
    if (!tweens) return;
    engine::Transform& look = head.transform();
    engine::SequenceHandle squash = tweens->CreateSequence();
    // Join runs the Y scale alongside the X scale, so the squash takes 0.06 + 0.02 = 0.08 seconds,
    // as long as one cell of the sweep.
    squash.Append(engine::ScaleX(look, 1.25f, 0.06f)).Join(engine::ScaleY(look, 1.35f, 0.06f));
    squash.Append(engine::ScaleX(look, 1, 0.02f)).Join(engine::ScaleY(look, 1, 0.02f));
    squash.SetId(startId);
    // A blocking cell can destroy the head before the squash is over, so the callback holds a
    // handle and looks the head up again instead of keeping a reference.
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
        // The glide covers 20 units in 20 * 0.08 = 1.6 seconds, one unit per kCellSeconds, which
        // is also the time Walk spends per cell.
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
    // The endless wobble drives the same scale as the pop, so it has to end before the pop starts.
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

// Handles of heads that are already gone test false and are skipped. A retired head is no longer
// listed, so its pop can outlast the effect.
void GrasslandBooster::OnDestroy() {
    for (const auto& head : heads_) {
        if (head) world().Destroy(*head);
    }
    heads_.clear();
    BaseBooster::OnDestroy();
}

engine::Routine GrasslandBooster::Travel(BoardSprite& board, Point point, Direction direction, double& due) {
    engine::Vec3 position = board.GetGridPosition(point);
    const engine::Vec3 vector = line_sweep::Vector(direction);
    engine::Handle<engine::GameObject> head =
        ParticleSystemHelper::Instantiate(HeadName(direction), &board.transform(), position, kHeadOrder);
    if (head) {
        ParticleSystemHelper::Instantiate("fx_ditan_ziyuan.prefab", &head->transform(), kTrailOrder);
        heads_.push_back(head);
    }
    // The box's own cell turns to grass first; the sweep lays grass from here on.
    if (MainGrid) MainGrid->GrasslandGrid(true);
    OpenAt(board, point, direction, position);
    due += kLaunchSeconds;
    co_await line_sweep::Until(world(), due);

    // Several directions can sweep at once, so each takes fresh ids and the kills below touch only
    // the tweens of its own head.
    const std::string runningId = world().visualRandom().NewGuid();
    const std::string startId = world().visualRandom().NewGuid();
    if (head) LaunchHead(*head, vector, startId, runningId);
    bool grass = true;
    // OwnCellEveryWay puts the start cell first in the list at distance 0, so it is hit as soon as
    // the launch ends; the next cells follow 0.08 and 0.16 seconds later.
    co_await Walk(
        point, direction, kCellSeconds, due, position, grass,
        [this, &head](BaseGrid&, bool blocked, engine::Vec3 at) {
            if (!blocked) return false;
            // A blocked head goes at once without the pop, and the check after the walk then finds
            // no head to retire.
            if (head) world().Destroy(*head);
            // Frames have passed since Travel was called, so the board is asked for again and may
            // be none.
            BoardSprite* board = Board();
            if (engine::GameObject* stop = ParticleSystemHelper::Instantiate(
                    "fx_grassland_destory", board ? &board->transform() : nullptr, at, kHeadOrder)) {
                world().Destroy(*stop, kStopEffectSeconds);
            }
            return true;
        });
    // A walk over just the start cell ends before the squash does, so the squash may still be
    // running here under its own id.
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world()))
        tweens->Kill(engine::TweenId(startId));
    // Walk advanced due by reference, so it holds the time of the last cell reached; an unblocked
    // head glides on for one more cell, 0.08 seconds, before it goes.
    due += kCellSeconds;
    co_await line_sweep::Until(world(), due);
    if (head) {
        // It goes by itself from here on.
        std::erase_if(heads_, [&head](const auto& kept) { return !kept || kept == head; });
        RetireHead(*head, runningId);
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(GrasslandBooster, Field("isVertical", &GrasslandBooster::isVertical),
                         Field("isHorizontal", &GrasslandBooster::isHorizontal));

}  // namespace kestova
