// Template text of the engine's less common field kinds: rectangles and animation curves.
#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace engine {

// [x, y, width, height]
template <>
struct FieldCodec<Rect> {
    static bool Read(const nlohmann::json& j, Rect& out, FieldReadContext&);
    static void Write(const Rect& r, nlohmann::json& out, FieldWriteContext&);
};

// [[time, value], [time, value, inTangent, outTangent], ...]
template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const nlohmann::json& j, AnimationCurve& out, FieldReadContext&);
    static void Write(const AnimationCurve& curve, nlohmann::json& out, FieldWriteContext&);
};

}  // namespace engine
