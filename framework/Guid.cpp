#include "framework/Guid.h"

#include <cstdio>
#include <random>

#include "engine/core/World.h"

namespace kestova {

std::string NewGuid() {
    // The world's random source, so a seeded run makes the same identifiers.
    if (auto* world = engine::World::Current()) return world->random().NewGuid();
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    const uint64_t a = gen(), b = gen();
    char buf[40];
    std::snprintf(buf, sizeof(buf), "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xFFFF), unsigned(a & 0xFFFF), unsigned(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace kestova
