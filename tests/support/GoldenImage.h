// Comparing a frame with its golden image: pixels that differ by more than a little on any channel.
#pragma once

#include <cstdlib>

#include "engine/render/Image.h"

namespace kestova::testing {

inline int CountDifferent(const engine::Image& a, const engine::Image& b) {
    int different = 0;
    for (size_t i = 0; i < a.pixels().size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.pixels()[i + c]) - int(b.pixels()[i + c])) > 6) {
                ++different;
                break;
            }
        }
    }
    return different;
}

}  // namespace kestova::testing
