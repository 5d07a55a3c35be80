/*
 * While enabled, the component is listed with the current input system, which calls Raycast for
 * points on the screen. Hits come from the camera on the same object, so with that camera missing
 * or disabled nothing is hit.
 */
#include "engine/physics/Physics2DRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

namespace engine {

GameObject* Physics2DRaycaster::Raycast(Vec2 screenPosition) {
    const Camera* camera = gameObject().GetComponent<Camera>();
    if (camera == nullptr || !camera->isActiveAndEnabled()) return nullptr;
    const RaycastHit2D hit = Physics2D::RaycastFromCamera(*camera, screenPosition);
    return hit ? &hit.collider->gameObject() : nullptr;
}

void Physics2DRaycaster::OnEnable() {
    if (InputSystem* input = InputSystem::Current()) input->AddRaycaster(*this);
}

void Physics2DRaycaster::OnDisable() {
    if (InputSystem* input = InputSystem::Current()) input->RemoveRaycaster(*this);
}

void Physics2DRaycaster::OnDestroy() {
    // Removing a raycaster that is no longer listed does nothing, so this may follow an earlier
    // OnDisable.
    OnDisable();
}

}  // namespace engine
