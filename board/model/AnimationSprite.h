// Base of every board piece: named busy marks by style, some of which run out after a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/model/TimedNames.h"
#include "framework/DelayBehaviour.h"

namespace kestova {

enum class AnimationStyle : std::int32_t { ProhibitMatchable = 0, Bombing = 1 };

class AnimationSprite : public DelayBehaviour {
public:
    void AppendAnimation(AnimationStyle style, const std::string& animation);
    // Adds a fresh GUID name that is removed again after `seconds` of game time; returns the name.
    std::string AppendAnimation(AnimationStyle style, float seconds);
    void DeleteAnimation(AnimationStyle style, const std::string& animation);

    virtual bool IsAnimation() const;
    virtual bool IsAnimation(AnimationStyle style) const;

    // The names of one style (expired timed names already gone); none when the style was never used.
    const std::vector<std::string>* Animations(AnimationStyle style) const;

private:
    void ExpireTimed() const;

    mutable std::map<AnimationStyle, std::vector<std::string>> _animations;
    mutable TimedNames timed_;
};

}  // namespace kestova
