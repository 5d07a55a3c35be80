// Random sources for the board model tests: scripted values, or a fixed-seed generator.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>

#include "board/model/RandomSource.h"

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

// A small fixed-seed generator (splitmix64) so distribution tests are exact and repeatable.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    int Range(int minInclusive, int maxExclusive) override {
        if (maxExclusive <= minInclusive) return minInclusive;
        auto span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
        return int(minInclusive + std::int64_t(Next() % span));
    }
    std::string NewGuid() override {
        char text[37];
        std::uint64_t a = Next(), b = Next();
        std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32), unsigned(a >> 16) & 0xffff,
                      unsigned(a) & 0xffff, unsigned(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
        return text;
    }

private:
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

}  // namespace kestova::test
