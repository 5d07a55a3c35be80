// Golden-image comparison for offscreen frames: how many pixels differ by more than a little.
#pragma once

#include <cstdlib>

#include "engine/render/Image.h"

namespace kestova::testing {

// Pixels of two images of one size that differ by more than `tolerance` on any channel.
inline int CountDifferentPixels(const engine::Image& a, const engine::Image& b, int tolerance = 6) {
    int different = 0;
    for (size_t i = 0; i + 3 < a.pixels().size() && i + 3 < b.pixels().size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.pixels()[i + c]) - int(b.pixels()[i + c])) > tolerance) {
                ++different;
                break;
            }
        }
    }
    return different;
}

}  // namespace kestova::testing
