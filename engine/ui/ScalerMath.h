// How a canvas scaler turns the screen size into a scale factor.
#pragma once

#include "engine/ui/UiTypes.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

struct ScalerSettings {
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;  // constant pixel size
    Vec2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
};

float ComputeScaleFactor(const ScalerSettings& settings, Vec2 screenSize);

}  // namespace engine::ui
