// The spotlight of a guided tap: a dark image whose clear circle closes onto one control, letting taps through
// only inside that control's rectangle.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine::ui {
class Canvas;
class Graphic;
class RectTransform;
}  // namespace engine::ui

namespace kestova {

class UITutorial : public engine::Component {
public:
    void SetTarget(engine::ui::RectTransform* target, float localScale);
    // The canvas's local point at the screen point (world x, world y).
    static engine::Vec2 WordToCanvasPos(const engine::ui::Canvas& canvas, engine::Vec3 world);
    // True when the overlay swallows a tap at the screen point.
    bool CatchesTap(engine::Vec2 screenPoint) const;

    float diameter() const { return diameter_; }
    float current() const { return current_; }
    const std::shared_ptr<engine::Material>& material() const { return material_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Publish();

    engine::Handle<engine::ui::RectTransform> target_;
    float localScale_ = 0.9f;
    engine::Handle<engine::ui::Canvas> canvas_;
    engine::Handle<engine::ui::Graphic> image_;
    std::shared_ptr<engine::Material> material_;
    float diameter_ = 0;
    float current_ = 0;
    float yVelocity_ = 0;
    bool started_ = false;
};

KESTOVA_DECLARE_COMPONENT(UITutorial);

}  // namespace kestova
