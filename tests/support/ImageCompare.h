// Comparing drawn frames with committed golden images.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "engine/render/Image.h"

namespace kestova::testing {

// Fraction of pixels whose colour differs by more than a small step in any channel; both images have
// the same size.
inline double DifferingShare(const engine::Image& a, const engine::Image& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels().size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.pixels()[i + c]) - int(b.pixels()[i + c])) > 24) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / double(a.pixels().size() / 4);
}

}  // namespace kestova::testing
