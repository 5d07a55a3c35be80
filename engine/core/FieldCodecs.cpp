/*
 * Turns rectangles and animation curves into JSON arrays of numbers and back. Each reader fills
 * local storage first and assigns `out` only once the whole field has been read, so a refused
 * field leaves it unchanged.
 */
#include "engine/core/FieldCodecs.h"

#include <nlohmann/json.hpp>

namespace engine {

bool FieldCodec<Rect>::Read(const nlohmann::json& j, Rect& out, FieldReadContext&) {
    float v[4] = {};
    if (!detail::ReadFloats(j, v, 4, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void FieldCodec<Rect>::Write(const Rect& r, nlohmann::json& out, FieldWriteContext&) {
    out = nlohmann::json::array({r.x, r.y, r.width, r.height});
}

bool FieldCodec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out, FieldReadContext&) {
    if (!j.is_array()) return false;
    std::vector<CurveKey> keys;
    for (const auto& k : j) {
        float v[4] = {};
        // One bad key refuses the whole curve.
        if (!detail::ReadFloats(k, v, 2, 4)) return false;
        keys.push_back({v[0], v[1], v[2], v[3]});
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

void FieldCodec<AnimationCurve>::Write(const AnimationCurve& curve, nlohmann::json& out, FieldWriteContext&) {
    // Made an array explicitly, so a curve without keys is written as [] and not null.
    nlohmann::json arr = nlohmann::json::array();
    for (const CurveKey& k : curve.keys())
        arr.push_back(nlohmann::json::array({k.time, k.value, k.inTangent, k.outTangent}));
    out = std::move(arr);
}

}  // namespace engine
