// Lets the level records draw from the engine's seeded random source.
#pragma once

#include "board/model/RandomSource.h"
#include "engine/core/Random.h"

namespace kestova {

class EngineRandom : public RandomSource {
public:
    explicit EngineRandom(engine::Random& random) : random_(random) {}
    int Range(int minInclusive, int maxExclusive) override {
        return random_.Range(minInclusive, maxExclusive);
    }
    std::string NewGuid() override { return random_.NewGuid(); }

private:
    engine::Random& random_;
};

}  // namespace kestova
