// Mesh effects of interface graphics: text bent along a curve, a gradient per quad, and a mirror.
#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodecs.h"
#include "engine/ui/Graphic.h"

namespace kestova {

class UICurved : public engine::ui::MeshEffect {
public:
    engine::AnimationCurve curveForText;
    void ModifyMesh(engine::ui::UiMesh& mesh) override;
};

// Each quad (a character, or an image's piece) carries the whole gradient over its own height.
class UIGradient : public engine::ui::MeshEffect {
public:
    engine::Color topColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::Black();
    void ModifyMesh(engine::ui::UiMesh& mesh) override;
};

class UIFlippable : public engine::ui::MeshEffect {
public:
    bool horizontal() const { return _horizontal; }
    bool vertical() const { return _veritical; }
    // Both ask the graphic for a new mesh.
    void SetHorizontal(bool value);
    void SetVertical(bool value);
    void ModifyMesh(engine::ui::UiMesh& mesh) override;

    bool _horizontal = false;
    bool _veritical = false;
};

KESTOVA_DECLARE_COMPONENT(UICurved);
KESTOVA_DECLARE_COMPONENT(UIGradient);
KESTOVA_DECLARE_COMPONENT(UIFlippable);

}  // namespace kestova
