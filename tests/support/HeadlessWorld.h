// Test fixture: a headless world with a fixed seed and a manual clock, run by frames or seconds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/World.h"

namespace kestova::testing {

class HeadlessWorld {
public:
    static engine::DateTime DefaultStart() {
        return engine::DateTime::FromParts(2024, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc);
    }

    explicit HeadlessWorld(uint64_t seed = 1, engine::DateTime utcStart = DefaultStart(),
                           engine::TimeSpan localOffset = {});

    engine::World& world() { return *world_; }
    engine::ManualClock& clock() { return *clock_; }
    const engine::Time& time() const { return world_->time(); }

    void RunFrames(int frames, float dt = engine::kDefaultFixedStep) {
        engine::RunFrames(*world_, frames, dt);
    }
    int RunSeconds(double seconds, float dt = engine::kDefaultFixedStep) {
        return engine::RunSeconds(*world_, seconds, dt);
    }
    void Step(float dt = engine::kDefaultFixedStep) { world_->Step(dt); }

    engine::GameObject& Create(std::string name, engine::Transform* parent = nullptr) {
        return world_->CreateObject(std::move(name), parent);
    }
    engine::GameObject& Create(std::string name, engine::GameObject& parent) {
        return world_->CreateObject(std::move(name), &parent.transform());
    }

    // Replaces the world with a fresh one (same seed unless given), e.g. for a second replay run.
    void Reset(uint64_t seed);

private:
    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::World> world_;
    engine::DateTime start_;
    engine::TimeSpan offset_;
};

}  // namespace kestova::testing
