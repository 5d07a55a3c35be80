// A component singleton: found among the running objects, or made on a persistent object named after its
// type.
#pragma once

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/DelayBehaviour.h"
#include "framework/SingletonRegistry.h"
#include "framework/TypeName.h"

namespace kestova {

template <class T>
class SingletonBehaviour : public DelayBehaviour {
public:
    // Needs a live world (engine::World::Current()).
    static T& Get() {
        if (!instance_) {
            engine::World& world = *engine::World::Current();
            if (T* found = world.FindFirst<T>()) {
                Remember(found);
            } else {
                std::lock_guard guard(lock_);
                engine::GameObject& go = world.CreateObject(ShortTypeName<T>());
                go.SetPersistent(true);
                Remember(&go.AddComponent<T>());
            }
        }
        return *instance_.get();
    }

    static bool Exists() { return bool(instance_); }

    // Destroys the object that carries the instance and forgets it.
    static void Dispose() {
        if (T* t = instance_.get()) t->world().Destroy(t->gameObject());
        instance_.Reset();
    }

protected:
    // Whichever instance of T goes, the next Get looks again.
    void OnDestroy() override { instance_.Reset(); }

private:
    static void Remember(T* t) {
        instance_ = engine::Handle<T>(t);
        if (!registered_) {
            registered_ = true;
            SingletonRegistry::Register([] {
                instance_.Reset();
                registered_ = false;
            });
        }
    }

    inline static engine::Handle<T> instance_;
    inline static std::mutex lock_;
    inline static bool registered_ = false;
};

}  // namespace kestova
