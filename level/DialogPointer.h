// Turns a tutorial dialog's pointer towards the control it speaks of, from the side of the bubble facing it.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace kestova {

// Sits on the bubble; its child "sanjiao" is the pointer, drawn pointing down.
class DialogPointer : public engine::Component {
public:
    enum class Side { Below, Right, Above, Left };

    engine::Handle<engine::ui::RectTransform> target;
    // Without a target control: a point of the board, in world space, seen through the main camera.
    std::optional<engine::Vec3> boardPoint;
    Side side() const { return side_; }

    // Where a point of the board shows on the canvas holding `on`, in that canvas's world space.
    static engine::Vec3 OnCanvas(const engine::Component& on, engine::Vec3 boardPoint);
    // Where a control's centre shows on that canvas: a control on a canvas scaled apart from it is taken
    // through the screen.
    static engine::Vec3 OnCanvas(const engine::Component& on, const engine::ui::RectTransform& control);

protected:
    // Every frame: the bubble scales in and the side panels slide, so the aim follows them.
    void LateUpdate() override;

private:
    Side side_ = Side::Below;
};

KESTOVA_DECLARE_COMPONENT(DialogPointer);

}  // namespace kestova
