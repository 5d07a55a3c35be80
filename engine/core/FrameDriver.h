// Drives a world: fixed steps for headless runs and tests, measured wall time for the window.
#pragma once

#include <chrono>
#include <functional>

namespace engine {

class World;

inline constexpr float kDefaultFixedStep = 1.0f / 60.0f;

void RunFrames(World& world, int frames, float dt = kDefaultFixedStep);
// Steps until at least `seconds` of unscaled time have passed; returns the number of frames run.
int RunSeconds(World& world, double seconds, float dt = kDefaultFixedStep);

// Real-time mode: each Tick steps the world by the wall time since the last tick, capped so a stall
// (debugger, window drag, background) does not turn into one giant frame.
class RealTimeDriver {
public:
    using Now = std::function<double()>;        // seconds, monotonic
    using Sleep = std::function<void(double)>;  // seconds

    explicit RealTimeDriver(World& world, float maxDelta = 1.0f / 3.0f, Now now = {});
    // Each Tick starts at least `seconds` after the last one, waiting through `sleep`; 0 runs flat out.
    void CapRate(double seconds, Sleep sleep = {});
    // Returns the delta the world was stepped by.
    float Tick();
    void ResetTimer();

private:
    World& world_;
    float maxDelta_;
    Now now_;
    double last_;
    double minFrame_ = 0;
    Sleep sleep_;
};

}  // namespace engine
