/*
 * Reaches the scene through the owning object and turns changes of the enabled flag into paired
 * OnEnable and OnDisable hooks. The accessors need an owner already set, whereas the routine calls
 * check for one and do nothing without it.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

bool Component::isActiveAndEnabled() const {
    return IsAlive() && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_ && enabled) gameObject_->world().NoteStartable(*this);
    if (!IsAlive() || !gameObject_) return;
    if (enabled) {
        if (awoken_ && !enabledState_ && gameObject_->activeInHierarchy()) {
            // Set before the hook runs, so a hook that calls SetEnabled itself sees the current
            // state and OnEnable is not run twice in a row.
            enabledState_ = true;
            World::RunHook(*this, &Component::OnEnable, "OnEnable");
        }
    } else if (enabledState_) {
        enabledState_ = false;
        World::RunHook(*this, &Component::OnDisable, "OnDisable");
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_) return {};
    return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (gameObject_) world().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (gameObject_) world().routines().StopAll(*this);
}

}  // namespace engine
