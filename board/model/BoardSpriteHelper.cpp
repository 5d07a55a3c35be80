/*
 * Makes pieces around a blast rock away from their place and back. Cross and line blasts pick
 * their elements at once through NudgeNow, while normal and merga blasts wait on each cell and
 * look for its element afterwards, through NudgeLater. Both end in Nudge, which queues a delay and
 * a list of legs on the element. The delay grows with the distance from the centre, so the motion
 * spreads outwards like a wave.
 */
#include "board/model/BoardSpriteHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/model/BaseGrid.h"
#include "board/model/PieceTween.h"
#include "engine/core/Transform.h"

namespace kestova {
namespace {

using Legs = std::vector<std::pair<engine::Vec3, float>>;

float Distance(engine::Vec3 a, engine::Vec3 b) {
    float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

engine::Vec3 Direction(engine::Vec3 from, engine::Vec3 to) {
    float d = Distance(from, to);
    // Avoids a division by zero. A piece exactly at the centre gets a zero direction, so its legs
    // lead nowhere.
    if (d == 0) return {0, 0, 0};
    return {(to.x - from.x) / d, (to.y - from.y) / d, (to.z - from.z) / d};
}

engine::Vec3 Times(engine::Vec3 v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}

// The element of the cell when it may be nudged now: present and not busy.
BaseElement* Nudgeable(BaseGrid* cell) {
    BaseElement* element = cell ? cell->Element.get() : nullptr;
    return element && !element->IsAnimation() ? element : nullptr;
}

void Nudge(BaseElement& element, float delay, const Legs& legs, int times) {
    auto& tween = PieceTween::On(element.gameObject());
    for (int i = 0; i < times; ++i) {
        // The delay is part of each round, so a piece nudged three times pauses before every
        // round.
        tween.AppendInterval(delay);
        PieceMotion::LocalMoves(element.gameObject(), legs);
    }
}

// Cross and line nudges look at the element at the call.
void NudgeNow(engine::Vec3 centre, const std::vector<BaseGrid*>& cells, bool outFirst) {
    for (BaseGrid* cell : cells) {
        BaseElement* element = Nudgeable(cell);
        if (!element) continue;
        engine::Vec3 at = element->transform().position();
        // Pieces within 1.1 units start at once; the clamp keeps their delay from going negative.
        // At 3.1 units the delay is 2 * 0.02 = 0.04.
        float delay = std::max(0.0f, (Distance(centre, at) - 1.1f) * 0.02f);
        // The arguments are fixed, so the push has the same length at any distance: t = 0.1
        // smooths to 0.028, which gives 0.1 + 0.9 * 0.028, about 0.125.
        engine::Vec3 v = Times(Direction(centre, at), BoardSpriteHelper::SmoothStep(0.1f, 1, 0.1f));
        // The legs are local positions, so the closing zero leg brings the piece back to the
        // middle of its cell. `outFirst` chooses between a push outwards with a half-length
        // rebound and a pull inwards first.
        Legs legs = outFirst ? Legs{{v, 0.125f}, {Times(v, -0.5f), 0.1875f}, {{0, 0, 0}, 0.125f}}
                             : Legs{{Times(v, -0.5f), 0.125f}, {v, 0.1875f}, {{0, 0, 0}, 0.125f}};
        Nudge(*element, delay, legs, 1);
    }
}

// Normal and merga nudges wait per cell, then look at the element there.
template <typename LegsFor>
void NudgeLater(engine::Vec3 centre, const std::vector<BaseGrid*>& cells, float perUnit, int times,
                LegsFor legsFor) {
    for (BaseGrid* cell : cells) {
        if (!cell) continue;
        float d = Distance(centre, cell->transform().position());
        float delay = std::max(0.0f, (d - 1.1f) * perUnit);
        // The callback runs later, when the cell may be gone, so it holds a handle and not the
        // pointer.
        engine::Handle<BaseGrid> handle(cell);
        PieceTween::On(cell->gameObject())
            .AppendInterval(delay)
            .AppendCallback([handle, centre, d, delay, times, legsFor] {
                // Looked up only now: a piece that left in the meantime is spared, and one that
                // arrived is nudged unless it is busy.
                BaseElement* element = Nudgeable(handle.get());
                if (!element) return;
                engine::Vec3 dir = Direction(centre, element->transform().position());
                Nudge(*element, delay, legsFor(dir, d), times);
            });
    }
}

}  // namespace

float BoardSpriteHelper::SmoothStep(float from, float to, float t) {
    // Values of t outside 0 to 1 give exactly `from` or `to`, never more.
    t = std::clamp(t, 0.0f, 1.0f);
    t = 3 * t * t - 2 * t * t * t;
    return from + (to - from) * t;
}

void BoardSpriteHelper::AddCrossBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells) {
    NudgeNow(centre, cells, true);
}

void BoardSpriteHelper::AddLineBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells) {
    NudgeNow(centre, cells, false);
}

void BoardSpriteHelper::AddNormalBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells) {
    // A fixed push of 0.33 swings out to 0.33, back to about -0.15, out to about 0.05 and then to
    // rest.
    NudgeLater(centre, cells, 0.05f, 1, [](engine::Vec3 dir, float) {
        engine::Vec3 v = Times(dir, 0.33f);
        return Legs{
            {v, 0.125f}, {Times(v, -0.45f), 0.18125f}, {Times(v, 0.15f), 0.075f}, {{0, 0, 0}, 0.0625f}};
    });
}

void BoardSpriteHelper::AddMergaBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells) {
    NudgeLater(centre, cells, 0.04f, 3, [](engine::Vec3 dir, float d) {
        // The push weakens with distance: up to 1.1 units it is the full 0.4, and at 2.2 units t =
        // 0.5 gives 0.25. The test for d <= 0 avoids dividing by zero and gives the same 0.4 as
        // other near cells.
        float s = d <= 0 ? 0.4f : SmoothStep(0.1f, 0.4f, 1.1f / d);
        engine::Vec3 v = Times(dir, s);
        return Legs{{v, 0.125f}, {Times(v, -0.5f), 0.125f}, {{0, 0, 0}, 0.05f}};
    });
}

}  // namespace kestova
