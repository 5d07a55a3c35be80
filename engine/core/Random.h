// Seedable random source (xoshiro256**) with its own range mapping, so draws never depend on the standard
// library.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t NextU64();
    // [minInclusive, maxExclusive); gives minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [min, max)
    float Range(float min, float max);
    // [0, 1)
    float Value();
    // Random version-4 GUID in the 36-character lower-case 8-4-4-4-12 form.
    std::string NewGuid();

    // A second, independent stream derived from the same seed.
    Random Fork(uint64_t stream) const;

private:
    uint64_t seed_ = 0;
    uint64_t s_[4] = {};
};

}  // namespace engine
