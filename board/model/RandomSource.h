// The random draws the level records need, so play can run on the engine's seeded source.
#pragma once

#include <string>

namespace kestova {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    // A fresh 128-bit identifier in its 36-character text form.
    virtual std::string NewGuid() = 0;
};

}  // namespace kestova
