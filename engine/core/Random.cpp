#include "engine/core/Random.h"

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::NextU64() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Multiply-shift maps 64 random bits onto the span.
    uint64_t pick = uint64_t((static_cast<unsigned __int128>(NextU64()) * span) >> 64);
    return int(int64_t(minInclusive) + int64_t(pick));
}

float Random::Value() {
    return float(NextU64() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

std::string Random::NewGuid() {
    uint64_t hi = NextU64(), lo = NextU64();
    hi = (hi & ~0xF000ull) | 0x4000ull;                         // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    // Filled in place: a push_back per digit cost more than the draws.
    char text[36];
    char* at = text;
    auto put = [&at](uint64_t v, int nibbles) {
        for (int i = nibbles - 1; i >= 0; --i) *at++ = kHex[(v >> (i * 4)) & 0xF];
    };
    put(hi >> 32, 8);
    *at++ = '-';
    put(hi >> 16, 4);
    *at++ = '-';
    put(hi, 4);
    *at++ = '-';
    put(lo >> 48, 4);
    *at++ = '-';
    put(lo, 12);
    return std::string(text, sizeof text);
}

Random Random::Fork(uint64_t stream) const {
    uint64_t x = seed_ ^ (0xD1B54A32D192ED03ull * (stream + 1));
    return Random(SplitMix(x));
}

}  // namespace engine
