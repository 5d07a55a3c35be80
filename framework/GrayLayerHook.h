// The seam to the grey layer behind popups, which the screen stacks update after every change.
#pragma once

#include <functional>
#include <vector>

namespace kestova {

class GrayLayerHook {
public:
    // The UI toolkit installs its grey-layer update here; until then updates are only recorded.
    static void Install(std::function<void(float grayColor)> update);
    static void UpdateLayer(float grayColor);
    // Every value asked for since the last reset, for tests.
    static const std::vector<float>& history();
};

}  // namespace kestova
