// A red ripple that grows from where a button is pressed and fades to white when it is let go.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"

namespace kestova {

class MaterialButton : public engine::Component {
public:
    // Where the pointer went down, screen pixels from the top-left.
    engine::Vec2 point;
    std::shared_ptr<engine::Material> mat;
    float radius = 0;
    bool isUp = false;

    static constexpr const char* kShader = "Effects/Wave";

    void PointerDown(engine::Vec2 screenPosition);
    void PointerUp();
    void PointerExit();

protected:
    void Awake() override;

private:
    engine::Routine Grow();
    engine::Routine Fade();
    engine::RoutineHandle growing_;
    engine::RoutineHandle fading_;
};

KESTOVA_DECLARE_COMPONENT(MaterialButton);

}  // namespace kestova
