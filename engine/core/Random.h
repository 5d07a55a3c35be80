// Seedable random source (xoshiro256**) with its own range mapping, so draws never depend on the standard
// library.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    void Seed(uint64_t seed);
    // Inline: a particle burst draws several of these per particle.
    uint64_t NextU64() {
        const uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = std::rotl(s_[3], 45);
        return result;
    }
    // [minInclusive, maxExclusive); gives minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [min, max)
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // [0, 1)
    float Value() { return float(NextU64() >> 40) * (1.0f / 16777216.0f); }
    // Random version-4 GUID in the 36-character lower-case 8-4-4-4-12 form.
    std::string NewGuid();

    // A second, independent stream derived from the same seed.
    Random Fork(uint64_t stream) const;

private:
    uint64_t seed_ = 0;
    uint64_t s_[4] = {};
};

}  // namespace engine
