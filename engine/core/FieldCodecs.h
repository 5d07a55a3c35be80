// Template text of the engine's less common field kinds: rectangles and animation curves.
#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace engine {

// [x, y, width, height]
template <>
struct FieldCodec<Rect> {
    static bool Read(const nlohmann::json& j, Rect& out, FieldReadContext&) {
        float v[4] = {};
        if (!detail::ReadFloats(j, v, 4, 4)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static nlohmann::json Write(const Rect& r, FieldWriteContext&) {
        return nlohmann::json::array({r.x, r.y, r.width, r.height});
    }
};

// [[time, value], [time, value, inTangent, outTangent], ...]
template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const nlohmann::json& j, AnimationCurve& out, FieldReadContext&) {
        if (!j.is_array()) return false;
        std::vector<CurveKey> keys;
        for (const auto& k : j) {
            float v[4] = {};
            if (!detail::ReadFloats(k, v, 2, 4)) return false;
            keys.push_back({v[0], v[1], v[2], v[3]});
        }
        out = AnimationCurve(std::move(keys));
        return true;
    }
    static nlohmann::json Write(const AnimationCurve& curve, FieldWriteContext&) {
        nlohmann::json arr = nlohmann::json::array();
        for (const CurveKey& k : curve.keys())
            arr.push_back(nlohmann::json::array({k.time, k.value, k.inTangent, k.outTangent}));
        return arr;
    }
};

}  // namespace engine
