/*
 * Builds each world around a manual clock that the world owns, keeping a raw pointer to it that
 * stays valid until the next Reset.
 */
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {

HeadlessWorld::HeadlessWorld(uint64_t seed, engine::DateTime utcStart, engine::TimeSpan localOffset)
    : start_(utcStart), offset_(localOffset) {
    Reset(seed);
}

void HeadlessWorld::Reset(uint64_t seed) {
    world_.reset();
    auto clock = std::make_unique<engine::ManualClock>(start_, offset_);
    clock_ = clock.get();
    world_ = std::make_unique<engine::World>(engine::WorldOptions{seed, std::move(clock)});
}

}  // namespace kestova::testing
