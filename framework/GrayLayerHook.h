// The seam to the grey layer behind popups, which the screen stacks update after every change.
#pragma once

#include <functional>

namespace kestova {

class GrayLayerHook {
public:
    // The UI toolkit installs its grey-layer update here; until then updates are only recorded.
    static void Install(std::function<void(float grayColor)> update);
    static void UpdateLayer(float grayColor);
    // The value asked for last (1 before any), and how many updates there were.
    static float lastGrayColor();
    static int updateCount();
};

}  // namespace kestova
