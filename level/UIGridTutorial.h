// A tap filter over the board: taps pass only where the main camera's ray hits one of the listed objects.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/GameObject.h"

namespace kestova {

class UIGridTutorial : public engine::Component {
public:
    // The objects a tap may reach; without a list every tap is caught.
    std::optional<std::vector<engine::Handle<engine::GameObject>>> transforms;

    // True when the overlay swallows a tap at the screen point.
    bool CatchesTap(engine::Vec2 screenPoint) const;

protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(UIGridTutorial);

}  // namespace kestova
