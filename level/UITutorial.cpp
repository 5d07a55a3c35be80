/*
 * Draws a spotlight that closes in on a target and catches taps outside the target's rectangle.
 * Awake prepares the material and hit test, Start measures target and canvas once, and Update
 * eases the circle towards the measured size. Centre and sizes are in the canvas's local units.
 */
#include "level/UITutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpotlightMesh.h"

namespace kestova {
namespace {

constexpr float kSmoothTime = 0.2f;

float Distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Call before Start, which measures the target once; a later call changes the tap area but not the
// circle.
void UITutorial::SetTarget(engine::ui::RectTransform* target, float localScale) {
    target_ = target;
    localScale_ = localScale;
}

engine::Vec2 UITutorial::WordToCanvasPos(const engine::ui::Canvas& canvas, engine::Vec3 world) {
    // The canvas's own depth replaces the point's, so the conversion starts from the canvas's
    // depth.
    engine::Vec3 local = canvas.transform().InverseTransformPoint({world.x, world.y, canvas.transform().position().z});
    return {local.x, local.y};
}

void UITutorial::Awake() {
    image_ = gameObject().GetComponent<engine::ui::Graphic>();
    if (!image_) return;
    // Each spotlight draws its own circle, so it owns its material.
    const auto& shared = image_->material();
    material_ = shared && shared->shaderName == engine::ui::kSpotlightShader
                    ? std::make_shared<engine::Material>(*shared)
                    : std::make_shared<engine::Material>("ui_tutorial", engine::ui::kSpotlightShader);
    image_->SetMaterial(material_);
    engine::Handle<UITutorial> self(this);
    image_->hitTest = [self](engine::Vec2 p) { return self && self->CatchesTap(p); };
}

void UITutorial::Start() {
    canvas_ = gameObject().GetComponentInParent<engine::ui::Canvas>();
    started_ = true;
    if (!target_ || !canvas_ || !material_) return;
    engine::Vec3 corners[4];
    // Half the diagonal is a centre-to-corner distance, despite the name diameter_: a 60 by 80
    // target gives 100 * 0.5 = 50 at scale 1.
    target_->GetWorldCorners(corners);
    // Corners: lower left, upper left, upper right, lower right.
    diameter_ = Distance(WordToCanvasPos(*canvas_, corners[0]), WordToCanvasPos(*canvas_, corners[2])) * 0.5f *
                localScale_;
    engine::Vec3 centreWorld{corners[0].x + (corners[3].x - corners[0].x) * 0.5f,
                             corners[0].y + (corners[1].y - corners[0].y) * 0.5f, 0};
    engine::Vec2 centre = WordToCanvasPos(*canvas_, centreWorld);
    material_->SetVector("_Center", {centre.x, centre.y, 0, 0});
    // This overwrites the target's corners, so its centre must be computed first.
    canvas_->rectTransform().GetWorldCorners(corners);
    current_ = 0;
    // The farthest canvas corner sets the starting size, so the circle begins by reaching across
    // the whole canvas.
    for (const engine::Vec3& corner : corners) current_ = std::max(current_, Distance(centre, WordToCanvasPos(*canvas_, corner)));
    Publish();
}

void UITutorial::Update() {
    if (!started_ || !target_ || !canvas_ || !material_) return;
    float next = engine::SmoothDamp(current_, diameter_, yVelocity_, kSmoothTime, world().time().deltaTime);
    // Once the size settles, no more redraws are requested.
    if (engine::Approximately(next, current_)) return;
    current_ = next;
    Publish();
}

void UITutorial::Publish() {
    material_->SetFloat("_Silder", current_);
    if (image_) image_->SetVerticesDirty();
}

bool UITutorial::CatchesTap(engine::Vec2 screenPoint) const {
    engine::ui::RectTransform* target = target_.get();
    // With the target gone or inactive, taps pass through instead of being held by a spotlight
    // with no opening.
    if (target == nullptr || !target->gameObject().activeInHierarchy()) return false;
    return !engine::ui::RectangleContainsScreenPoint(*target, screenPoint);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UITutorial);

}  // namespace kestova
