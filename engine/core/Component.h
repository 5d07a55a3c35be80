// Base of everything attached to a GameObject: lifecycle hooks, enabled flag, messages and routines.
#pragma once

#include <any>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class RoutineScheduler;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    // A disabled component skips Update and LateUpdate; its routines keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine up to its first wait. Dropped (empty handle) when the object is not active in the
    // hierarchy; ends without further resumption when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    // Runs inside AddComponent, or at the object's first activation when it is inactive.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Before the component's first Update, in the frame's start pass.
    virtual void Start() {}
    // The defaults mark the component so the world stops calling it every frame.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    // At the end of the frame in which the component or its object was destroyed.
    virtual void OnDestroy() {}
    // Called from the constructor: this component's coming and going moves the world's rule count.
    void HoldsRuleState() { holdsRuleState_ = true; }

public:
    // Named message sent to every component of an object; ignore what you do not handle.
    virtual void OnMessage(std::string_view name, const std::any& arg) {
        (void)name;
        (void)arg;
    }

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool destroyQueued_ = false;
    bool freed_ = false;  // its destroy hooks have run; the world frees it at the end of the pass
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool holdsRuleState_ = false;
    int routineCount_ = 0;
};

}  // namespace engine
