// The shock-wave nudges that push the pieces around a blast outwards and let them spring back.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace kestova {

class BaseGrid;

// The shape every nudge shares: blast centre (world) and the cells of the blast area.
using AddForceMethod = std::function<void(engine::Vec3 centre, const std::vector<BaseGrid*>& cells)>;

class BoardSpriteHelper {
public:
    static void AddNormalBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells);
    static void AddLineBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells);
    static void AddCrossBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells);
    static void AddMergaBombForce(engine::Vec3 centre, const std::vector<BaseGrid*>& cells);

    // from + (to - from) * (3t^2 - 2t^3), t clamped to 0..1.
    static float SmoothStep(float from, float to, float t);
};

}  // namespace kestova
