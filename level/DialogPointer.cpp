#include "level/DialogPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kestova {
namespace {

// How far the pointer stands out of the bubble's edge, and how near it may come to a corner.
constexpr float kOutset = 26;
constexpr float kCornerRoom = 60;

engine::Vec3 Centre(const engine::ui::RectTransform& rect) {
    engine::Vec3 corners[4];
    rect.GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

float Along(float at, float half) {
    return std::clamp(at, -half + kCornerRoom, std::max(-half + kCornerRoom, half - kCornerRoom));
}

}  // namespace

void DialogPointer::LateUpdate() {
    engine::ui::RectTransform* aim = target.get();
    auto* bubble = gameObject().GetComponent<engine::ui::RectTransform>();
    engine::Transform* child = transform().Find("sanjiao");
    auto* pointer = child ? child->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!aim || !bubble || !pointer) return;
    const engine::Vec3 local = transform().InverseTransformPoint(Centre(*aim));
    const engine::Rect box = bubble->rect();
    const float halfWidth = box.width / 2, halfHeight = box.height / 2;
    const engine::Vec2 at{local.x - box.center().x, local.y - box.center().y};
    if (halfWidth <= 0 || halfHeight <= 0) return;
    if (std::abs(at.x) / halfWidth > std::abs(at.y) / halfHeight)
        side_ = at.x > 0 ? Side::Right : Side::Left;
    else
        side_ = at.y > 0 ? Side::Above : Side::Below;
    struct Placement {
        engine::Vec2 anchor;
        engine::Vec2 position;
        float degrees;
    };
    const Placement place =
        side_ == Side::Below   ? Placement{{0.5f, 0}, {Along(at.x, halfWidth), -kOutset}, 0}
        : side_ == Side::Above ? Placement{{0.5f, 1}, {Along(at.x, halfWidth), kOutset}, 180}
        : side_ == Side::Left  ? Placement{{0, 0.5f}, {-kOutset, Along(at.y, halfHeight)}, -90}
                               : Placement{{1, 0.5f}, {kOutset, Along(at.y, halfHeight)}, 90};
    pointer->SetAnchorMin(place.anchor);
    pointer->SetAnchorMax(place.anchor);
    pointer->SetAnchoredPosition(place.position);
    pointer->transform().SetLocalEulerAngles({0, 0, place.degrees});
}

}  // namespace kestova
