/*
 * Spreads one 64-bit seed over the generator's four state words and turns its draws into
 * whole-number ranges, GUID text and forked generators.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    for (auto& s : s_) s = SplitMix(x);
}

// The span is taken in 64 bits, since INT_MIN to INT_MAX overflows an int. For Range(-2, 3) it is
// 5, pick lands in 0..4 and the result in -2..2.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Multiply-shift maps 64 random bits onto the span.
    uint64_t pick = uint64_t((static_cast<unsigned __int128>(NextU64()) * span) >> 64);
    return int(int64_t(minInclusive) + int64_t(pick));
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

// Starts from seed_, not from the running state, so a fork is the same however many draws came
// before it. The + 1 keeps stream 0 from multiplying to zero and leaving the bare seed.
Random Random::Fork(uint64_t stream) const {
    uint64_t x = seed_ ^ (0xD1B54A32D192ED03ull * (stream + 1));
    return Random(SplitMix(x));
}

}  // namespace engine
