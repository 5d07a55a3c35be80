/*
 * Keeps a speech bubble's pointer on the edge that faces its aim and tilts it towards that aim.
 * Each LateUpdate brings the aim, a control or a board point, onto the bubble's canvas and then
 * into the bubble's own space. There it picks a side, anchors the pointer to that edge, and turns
 * it from its resting angle by a limited tilt. Nothing moves while the aim, the bubble's rect or
 * the pointer child is lacking.
 */
#include "level/DialogPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace kestova {
namespace {

// How far the pointer stands out of the bubble's edge, and how near it may come to a corner.
constexpr float kOutset = 26;
constexpr float kCornerRoom = 60;
constexpr float kMaxTilt = 45;

// Corners 0 and 2 are diagonal, so their midpoint is the centre wherever the pivot lies.
engine::Vec3 Centre(const engine::ui::RectTransform& rect) {
    engine::Vec3 corners[4];
    rect.GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

// With a half length of 100 the pointer stays within -40 to 40. With 50 the upper bound of -10
// would fall below the lower bound of 10, which std::clamp does not allow; the max makes both 10.
float Along(float at, float half) {
    return std::clamp(at, -half + kCornerRoom, std::max(-half + kCornerRoom, half - kCornerRoom));
}

}  // namespace

engine::Vec3 DialogPointer::OnCanvas(const engine::Component& on, engine::Vec3 boardPoint) {
    engine::Camera* camera = engine::Camera::main(on.world());
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Find(on.world());
    engine::ui::Canvas* canvas = on.gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    if (!camera || !ui || !canvas) return boardPoint;
    const engine::Vec3 screen = camera->WorldToScreenPoint(boardPoint);
    return ui->ScreenToWorld(*canvas, {screen.x, screen.y});
}

engine::Vec3 DialogPointer::OnCanvas(const engine::Component& on, const engine::ui::RectTransform& control) {
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Find(on.world());
    engine::ui::Canvas* own = on.gameObject().GetComponentInParent<engine::ui::Canvas>();
    engine::ui::Canvas* theirs = control.gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (own) own = own->rootCanvas();
    if (theirs) theirs = theirs->rootCanvas();
    const engine::Vec3 centre = Centre(control);
    // Roots are compared, so a control on a nested canvas of the same root needs no trip through
    // the screen.
    if (!ui || !own || !theirs || own == theirs) return centre;
    return ui->ScreenToWorld(*own, ui->WorldToScreen(*theirs, centre));
}

void DialogPointer::LateUpdate() {
    engine::ui::RectTransform* aim = target.get();
    auto* bubble = gameObject().GetComponent<engine::ui::RectTransform>();
    engine::Transform* child = transform().Find("sanjiao");
    auto* pointer = child ? child->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    if ((!aim && !boardPoint) || !bubble || !pointer) return;
    // A live target wins over boardPoint. Working in local space keeps the result right while the
    // bubble is scaled.
    const engine::Vec3 local =
        transform().InverseTransformPoint(aim ? OnCanvas(*this, *aim) : OnCanvas(*this, *boardPoint));
    const engine::Rect box = bubble->rect();
    const float halfWidth = box.width / 2, halfHeight = box.height / 2;
    // Measured from the rect's centre, since the local origin is the pivot.
    const engine::Vec2 at{local.x - box.center().x, local.y - box.center().y};
    // Guards the divisions below against a bubble that has no size yet.
    if (halfWidth <= 0 || halfHeight <= 0) return;
    // Distances are compared as shares of the half size. In a 400 by 100 bubble an aim at (100,
    // 40) gives 0.5 against 0.8, so the side is Above although x is larger.
    if (std::abs(at.x) / halfWidth > std::abs(at.y) / halfHeight)
        side_ = at.x > 0 ? Side::Right : Side::Left;
    else
        side_ = at.y > 0 ? Side::Above : Side::Below;
    struct Placement {
        engine::Vec2 anchor;
        engine::Vec2 position;
        float degrees;
    };
    // The art points down at 0 degrees; 180 turns it up, -90 left and 90 right, always away from
    // the bubble.
    const Placement place =
        side_ == Side::Below   ? Placement{{0.5f, 0}, {Along(at.x, halfWidth), -kOutset}, 0}
        : side_ == Side::Above ? Placement{{0.5f, 1}, {Along(at.x, halfWidth), kOutset}, 180}
        : side_ == Side::Left  ? Placement{{0, 0.5f}, {-kOutset, Along(at.y, halfHeight)}, -90}
                               : Placement{{1, 0.5f}, {kOutset, Along(at.y, halfHeight)}, 90};
    pointer->SetAnchorMin(place.anchor);
    pointer->SetAnchorMax(place.anchor);
    pointer->SetAnchoredPosition(place.position);
    // Tilted towards what it points at, never so far that it leaves its edge.
    const engine::Vec2 base{(place.anchor.x - 0.5f) * box.width + place.position.x,
                            (place.anchor.y - 0.5f) * box.height + place.position.y};
    // Uses the same convention as the resting angles: 0 is straight down and 90 is to the right.
    const float toward = std::atan2(at.x - base.x, base.y - at.y) * 180 / 3.14159265f;
    // Wraps the difference to the short way round. On the top edge, -170 against 180 is -350,
    // which becomes a tilt of 10; unwrapped it would be clamped to -45.
    float tilt = std::remainder(toward - place.degrees, 360.0f);
    tilt = std::clamp(tilt, -kMaxTilt, kMaxTilt);
    pointer->transform().SetLocalEulerAngles({0, 0, place.degrees + tilt});
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(DialogPointer);

}  // namespace kestova
