#include "engine/ui/ScalerMath.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float ComputeScaleFactor(const ScalerSettings& s, Vec2 screen) {
    if (s.scaleMode == ScaleMode::ConstantPixelSize) return s.scaleFactor > 0 ? s.scaleFactor : 1.f;
    if (s.referenceResolution.x <= 0 || s.referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    float rx = screen.x / s.referenceResolution.x;
    float ry = screen.y / s.referenceResolution.y;
    switch (s.screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(rx, ry);
        case ScreenMatchMode::Shrink:
            return std::max(rx, ry);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps a match of 0.5 fair between a doubled width and a halved height.
    float t = std::clamp(s.matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(std::log2(rx) + (std::log2(ry) - std::log2(rx)) * t);
}

}  // namespace engine::ui
