// Base of every board piece: named busy marks by style, some of which run out after a time.
#pragma once

#include <cstdint>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "board/model/TimedNames.h"
#include "framework/DelayBehaviour.h"

namespace kestova {

enum class AnimationStyle : std::int32_t { ProhibitMatchable = 0, Bombing = 1 };

class AnimationSprite : public DelayBehaviour {
public:
    // Cells, pieces and overlays are what gravity, hints and matches read.
    AnimationSprite() { HoldsRuleState(); }

    void AppendAnimation(AnimationStyle style, const std::string& animation);
    // Adds a fresh GUID name that is removed again after `seconds` of game time; returns the name.
    std::string AppendAnimation(AnimationStyle style, float seconds);
    void DeleteAnimation(AnimationStyle style, const std::string& animation);

    virtual bool IsAnimation() const;
    virtual bool IsAnimation(AnimationStyle style) const;

    // The names of one style (expired timed names already gone); none when the style was never used.
    const std::vector<std::string>* Animations(AnimationStyle style) const;

protected:
    // Whether a name of either style is on, the timed ones whose time is up gone first. Pieces and
    // overlays answer with this alone, and every sweep asks each of them.
    bool Marked() const {
        if (!timed_.empty()) ExpireTimed();
        for (const auto& names : _animations) {
            if (!names.empty()) return true;
        }
        return false;
    }

private:
    void ExpireTimed() const;

    static constexpr std::size_t kStyles = 2;
    // By style; a style counts as used once a name was added to it.
    std::array<std::vector<std::string>, kStyles> _animations;
    std::array<bool, kStyles> used_{};
    mutable TimedNames timed_;
};

}  // namespace kestova
