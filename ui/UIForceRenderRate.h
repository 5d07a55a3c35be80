// A frame-rate read-out: moving averages of real and game frame times, shown once the history is full.
#pragma once

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace kestova {

class UIForceRenderRate : public engine::ui::Text {
public:
    int Rate = 50;
    float lastRealtime = 0;
    float lastTime = 0;
    std::vector<float> realtimeDeltas;
    int realtimeDeltaPos = 0;
    float realtimeDeltasSum = 0;
    std::vector<float> timeDeltas;
    int timeDeltaPos = 0;
    float timeDeltasSum = 0;

    // The average over `rate` samples once that many are held, else -1; a rate below 2 counts as 1.
    static float MovingAverage(float sample, std::vector<float>& history, int& pos, float& sum, int rate);

protected:
    void Update() override;
};

KESTOVA_DECLARE_COMPONENT(UIForceRenderRate);

}  // namespace kestova
