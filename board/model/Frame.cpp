/*
 * Runs a picture lying over a rectangle of cells from placement to collection. Matched does
 * nothing while a covered cell still has glass; after that it takes the frame off its cells, marks
 * it collected and either flies it to the goal or gives it a short pulse, and both ways end with
 * the object destroyed. The covered cells are looked up through the board on first use and then
 * kept as handles, so Initialized must set Rect before Matched or GetGrids runs.
 */
#include "board/model/Frame.h"

#include <algorithm>

#include "board/model/BaseGrid.h"
#include "board/model/BoardServices.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "framework/TransformExtension.h"

namespace kestova {
namespace {

void DestroyObject(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* go = object.get()) go->world().Destroy(*go);
}

}  // namespace

void Frame::Initialized(int row, int col, int width, int height) {
    gameObject().SetName("Frame");
    Rect = {row, col, width, height};
    // The scale reached at the goal depends on the area: 2 x 3 cells shrink to 0.4 and 1 x 2 cells
    // to 0.6, while other sizes keep the scale the field already holds.
    if (width * height == 6) {
        collected_scale = 0.4f;
    } else if (width * height == 2) {
        collected_scale = 0.6f;
    }
}

std::vector<Point> Frame::GetPoints() const {
    return RectIntExtensions::GetPoints(Rect);
}

const std::vector<engine::Handle<BaseGrid>>& Frame::Cells() {
    if (!gridsFilled_) {
        // Without a board the flag stays false, so a later call tries again instead of keeping an
        // empty list for good.
        if (BoardServices* board = Board()) {
            for (BaseGrid* cell : board->GetGrids(GetPoints())) Grids.emplace_back(cell);
            gridsFilled_ = true;
        }
    }
    return Grids;
}

void Frame::Matched() {
    if (isCollected) return;
    const auto& cells = Cells();
    for (const auto& cell : cells) {
        if (cell && cell->HasExtra<Glass>()) return;
    }
    for (const auto& cell : cells) {
        if (cell) cell->RemoveExtra(*this);
    }
    isCollected = true;

    BoardServices* board = Board();
    GoalLogic* goals = board ? board->OverLogic() : nullptr;
    engine::Vec3 goal{};
    engine::Transform* picture = transform().Find("background");
    // LogicCollect is asked last, so the goal is told only when there is a board and a picture to
    // fly. Its yes is followed by UICollect at the end of the flight.
    if (board && goals && picture && goals->LogicCollect("Frame", goal)) {
        FlyToGoal(*picture, goal);
    } else {
        // The pulse outlasts this call, so its callback holds a handle and does nothing if the
        // object has gone by then.
        engine::Handle<engine::GameObject> self(&gameObject());
        auto pulse = TransformExtension::DOScale(transform(), 1, 1.2f, 0.1f, 0.3f, 0.15f);
        if (pulse) {
            pulse.OnComplete([self] { DestroyObject(self); });
        } else {
            DestroyObject(self);
        }
    }
}

void Frame::FlyToGoal(engine::Transform& picture, engine::Vec3 goal) {
    engine::Handle<engine::GameObject> self(&gameObject());
    engine::Handle<BoardServices> board(Board());
    auto arrive = [self, board] {
        if (!self) return;
        if (BoardServices* b = board.get()) {
            if (GoalLogic* logic = b->OverLogic()) logic->UICollect("Frame");
        }
        DestroyObject(self);
    };
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // With nothing to run tweens the arrival happens at once, so the goal display is still told
    // and the frame still goes away.
    if (!tweens) {
        arrive();
        return;
    }
    engine::Transform& t = transform();
    const engine::Vec3 at = t.position();
    const engine::Vec3 origin{0, 0, at.z};
    // Times grow with distance: from (3, 4), 5 units out, the way to the origin takes 0.5 s, and a
    // goal 10 units from the origin takes 1.3 s.
    const float toOrigin = 0.1f * engine::Vec2{at.x, at.y}.Length();
    const float flight = 0.13f * engine::Vec2{goal.x, goal.y}.Length();
    engine::SequenceHandle fly = tweens->CreateSequence().SetTarget(engine::TargetOf(gameObject()));
    fly.AppendInterval(0.3f);
    fly.AppendCallback([self] {
        engine::GameObject* frame = self.get();
        Frame* me = frame ? frame->GetComponent<Frame>() : nullptr;
        if (!me) return;
        TransformExtension::SetSpriteMaskInteraction(frame->transform(), engine::SpriteMaskInteraction::None);
        me->UpdateLayer(380);
    });
    fly.Append(engine::Move(t, origin, toOrigin));
    fly.Join(engine::LocalRotate(picture, {0, 0, 0}, flight / 2));
    fly.Join(engine::LocalMove(picture, {0, 0, 0}, flight / 2));
    fly.Append(TransformExtension::DOBeizer(t, flight, origin, goal));
    fly.Join(engine::Scale(t, collected_scale, flight));
    fly.Join(engine::Rotate(t, {0, 0, 1170}, flight));
    fly.OnComplete(arrive);
}

std::vector<BaseGrid*> Frame::GetGrids() {
    if (isCollected) return {};
    std::vector<BaseGrid*> glassy;
    const auto& cells = Cells();
    std::size_t live = 0;
    for (const auto& cell : cells) {
        if (!cell) continue;
        ++live;
        if (cell->HasExtra<Glass>()) glassy.push_back(cell.get());
    }
    // Returns nothing when all live cells have glass: of 6 cells, 4 with glass gives those 4, but
    // 6 of 6 gives none. No live cells also ends here, as 0 equals 0.
    if (glassy.size() == live) return {};
    return glassy;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Frame);

}  // namespace kestova
