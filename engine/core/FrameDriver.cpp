/*
 * Steps a world by a fixed delta in a loop, or by measured clock time. The loops look for a quit
 * request before each step; Tick doesn't, so its caller must.
 */
#include "engine/core/FrameDriver.h"

#include <algorithm>
#include <thread>

#include "engine/core/World.h"

namespace engine {

void RunFrames(World& world, int frames, float dt) {
    for (int i = 0; i < frames && !world.quitRequested(); ++i) world.Step(dt);
}

int RunSeconds(World& world, double seconds, float dt) {
    // Negated so that NaN is refused too; a zero or negative step would never reach `seconds`.
    if (!(dt > 0)) return 0;
    double elapsed = 0;
    int frames = 0;
    while (elapsed < seconds && !world.quitRequested()) {
        world.Step(dt);
        elapsed += dt;
        ++frames;
    }
    return frames;
}

RealTimeDriver::RealTimeDriver(World& world, float maxDelta, Now now)
    : world_(world), maxDelta_(maxDelta), now_(std::move(now)) {
    if (!now_) {
        now_ = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
    last_ = now_();
}

void RealTimeDriver::ResetTimer() {
    last_ = now_();
}

void RealTimeDriver::CapRate(double seconds, Sleep sleep) {
    minFrame_ = std::max(0.0, seconds);
    sleep_ = std::move(sleep);
    if (!sleep_) sleep_ = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
}

float RealTimeDriver::Tick() {
    if (const double wait = last_ + minFrame_ - now_(); minFrame_ > 0 && wait > 0) sleep_(wait);
    double now = now_();
    // The clock is read after the wait, so the delta includes it. Time beyond maxDelta_ is
    // dropped, not carried over, because last_ takes the unclamped reading.
    float dt = float(std::clamp(now - last_, 0.0, double(maxDelta_)));
    last_ = now;
    world_.Step(dt);
    return dt;
}

}  // namespace engine
