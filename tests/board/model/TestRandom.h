// Random sources for the board model tests: scripted values, or a fixed-seed generator.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>

#include "board/model/EngineRandom.h"
#include "board/model/RandomSource.h"
#include "engine/core/Random.h"

namespace kestova::test {

// Hands out the queued values; Range checks that each one lies in the asked range.
class ScriptedRandom : public RandomSource {
public:
    std::deque<int> values;
    std::deque<std::string> guids;
    int guidCounter = 0;

    int Range(int minInclusive, int maxExclusive) override {
        if (values.empty()) throw std::logic_error("scripted random ran out of values");
        int v = values.front();
        values.pop_front();
        if (v < minInclusive || v >= maxExclusive) throw std::logic_error("scripted value out of range");
        return v;
    }
    std::string NewGuid() override {
        if (!guids.empty()) {
            std::string g = guids.front();
            guids.pop_front();
            return g;
        }
        char text[37];
        std::snprintf(text, sizeof text, "%08x-0000-0000-0000-000000000000", guidCounter++);
        return text;
    }
};

// The engine's seeded source, as the game draws from it.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed), adapter_(engine_) {}
    int Range(int minInclusive, int maxExclusive) override {
        return adapter_.Range(minInclusive, maxExclusive);
    }
    std::string NewGuid() override { return adapter_.NewGuid(); }

private:
    engine::Random engine_;
    EngineRandom adapter_;
};

}  // namespace kestova::test
