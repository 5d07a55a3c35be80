/*
 * Measures the time between updates on the real and the game clock, averages each over a ring of
 * recent samples, and shows both as rates. Each clock has its own history, position and sum, which
 * must change together.
 */
#include "ui/UIForceRenderRate.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/World.h"

namespace kestova {

float UIForceRenderRate::MovingAverage(float sample, std::vector<float>& history, int& pos, float& sum, int rate) {
    const int n = std::max(1, rate);
    if (static_cast<int>(history.size()) < n) {
        // Still filling: the write position goes to the front before the sample joins the end.
        std::rotate(history.begin(), history.begin() + std::min<int>(pos, static_cast<int>(history.size())),
                    history.end());
        // Position 0 is now the oldest sample, so a raised rate keeps the history in time order.
        pos = 0;
        history.push_back(sample);
        sum += sample;
        return -1;
    }
    // After the rate is lowered, the oldest samples go first, starting at the write position.
    while (static_cast<int>(history.size()) > n) {
        const size_t drop = static_cast<size_t>(pos) % history.size();
        sum -= history[drop];
        history.erase(history.begin() + static_cast<long>(drop));
    }
    pos %= n;
    // The new sample replaces the oldest. With rate 3 and 1, 2, 3 held, sample 4 makes the sum 6 +
    // 4 - 1 = 9 and the average 3.
    sum += sample - history[static_cast<size_t>(pos)];
    history[static_cast<size_t>(pos)] = sample;
    pos = (pos + 1) % n;
    return sum / static_cast<float>(n);
}

void UIForceRenderRate::Update() {
    const float real = static_cast<float>(world().time().realtimeSinceStartup);
    const float game = static_cast<float>(world().time().time);
    if (game > 0 && lastRealtime > 0) {
        const float realAverage =
            MovingAverage(real - lastRealtime, realtimeDeltas, realtimeDeltaPos, realtimeDeltasSum, Rate);
        const float gameAverage = MovingAverage(game - lastTime, timeDeltas, timeDeltaPos, timeDeltasSum, Rate);
        // Rejects the -1 of an unfilled history and a zero average, which would divide by zero;
        // the previous text then stays.
        if (realAverage > 0 && gameAverage > 0) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "Render FPS: %.1f (%.1fms)\nGame FPS: %.1f (%.1fms)", 1 / realAverage,
                          realAverage * 1000, 1 / gameAverage, gameAverage * 1000);
            SetText(buf);
        }
    }
    lastRealtime = real;
    lastTime = game;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIForceRenderRate, Field("Rate", &UIForceRenderRate::Rate));

}  // namespace kestova
