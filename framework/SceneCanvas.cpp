#include "framework/SceneCanvas.h"

#include "engine/core/GameObject.h"

namespace kestova {

engine::Transform* SceneCanvas::Root() const {
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

}  // namespace kestova
