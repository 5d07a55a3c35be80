// A curve of keys (time, value, in and out slopes) evaluated by cubic Hermite pieces, as templates store them.
#pragma once

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);

    // 0 without keys; the first or last value outside the keys' times.
    float Evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    void AddKey(CurveKey key);
    bool empty() const { return keys_.empty(); }

private:
    std::vector<CurveKey> keys_;  // by time
};

}  // namespace engine
