/*
 * Samples local time, UTC and the engine's real time together at construction, then answers each
 * query by adding the real time elapsed since to the matching sample.
 */
#include "framework/backend/MySystemHelper.h"

#include "engine/core/World.h"

namespace kestova {

MySystemHelper::MySystemHelper() {
    engine::World& world = *engine::World::Current();
    now_ = world.clock().Now();
    utcNow_ = world.clock().UtcNow();
    realtimeSinceStartup_ = static_cast<float>(world.time().realtimeSinceStartup);
}

engine::TimeSpan MySystemHelper::Elapsed() const {
    const float now = static_cast<float>(engine::World::Current()->time().realtimeSinceStartup);
    // Seconds become milliseconds: from 2.0 to 12.5 gives 10500.
    return engine::TimeSpan::FromMilliseconds(static_cast<double>(now - realtimeSinceStartup_) * 1000.0);
}

engine::DateTime MySystemHelper::Now() {
    const auto& self = Get();
    return self.now_ + self.Elapsed();
}

engine::DateTime MySystemHelper::UtcNow() {
    const auto& self = Get();
    return self.utcNow_ + self.Elapsed();
}

}  // namespace kestova
