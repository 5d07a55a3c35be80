// Frame time as the world last stepped it: scaled and unscaled deltas, totals, time scale, frame count.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;              // scaled by timeScale
    float unscaledDeltaTime = 0;      // real frame time, or the fixed step when headless
    double time = 0;                  // sum of scaled deltas
    double unscaledTime = 0;          // sum of unscaled deltas
    double realtimeSinceStartup = 0;  // unscaled time plus time spent in the background
    float timeScale = 1;
    int64_t frameCount = 0;  // frames stepped so far; 1 during the first frame
};

}  // namespace engine
