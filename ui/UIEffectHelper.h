// Overlay canvases by sorting order, on which flying labels, toasts and interface particles draw.
#pragma once

#include <cstdint>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "ui/UICanvas.h"

namespace engine {
class World;
}

namespace kestova {

class UIEffectHelper : public engine::Component {
public:
    static constexpr int16_t kTopOrder = 32767;

    engine::Handle<kestova::UICanvas> UICanvas;

    // The overlay of this order in the current world, made on first request (again when destroyed or
    // left by an earlier world).
    static UIEffectHelper& Get(int16_t orderLayer = kTopOrder);
    static UIEffectHelper& Get(engine::World& world, int16_t orderLayer = kTopOrder);

    engine::Transform& root() { return transform(); }
};

KESTOVA_DECLARE_COMPONENT(UIEffectHelper);

}  // namespace kestova
