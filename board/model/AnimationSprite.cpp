/*
 * Keeps named busy marks in one list per style; a style is busy while its list holds a name. Timed
 * marks are ordinary names that timed_ also remembers with a duration, and they are taken out when
 * a query runs, not by an update.
 */
#include "board/model/AnimationSprite.h"

#include <algorithm>

namespace kestova {

void AnimationSprite::AppendAnimation(AnimationStyle style, const std::string& animation) {
    const auto at = std::size_t(style);
    used_[at] = true;
    _animations[at].push_back(animation);
    world().NoteChange();
}

std::string AnimationSprite::AppendAnimation(AnimationStyle style, float seconds) {
    std::string name = world().random().NewGuid();
    AppendAnimation(style, name);
    timed_.Add(world(), int(style), name, seconds);
    return name;
}

void AnimationSprite::DeleteAnimation(AnimationStyle style, const std::string& animation) {
    std::vector<std::string>& list = _animations[std::size_t(style)];
    // Removes one occurrence, so a name added twice needs two deletions. An absent name changes
    // nothing, which also covers a timed mark deleted before its time.
    auto it = std::find(list.begin(), list.end(), animation);
    if (it == list.end()) return;
    list.erase(it);
    world().NoteChange();
}

void AnimationSprite::ExpireTimed() const {
    if (timed_.empty()) return;
    timed_.Expire(world(), [this](int key, const std::string& name) {
        const_cast<AnimationSprite*>(this)->DeleteAnimation(AnimationStyle(key), name);
    });
}

bool AnimationSprite::IsAnimation() const { return Marked(); }

bool AnimationSprite::IsAnimation(AnimationStyle style) const {
    ExpireTimed();
    return !_animations[std::size_t(style)].empty();
}

const std::vector<std::string>* AnimationSprite::Animations(AnimationStyle style) const {
    ExpireTimed();
    const auto at = std::size_t(style);
    return used_[at] ? &_animations[at] : nullptr;
}

}  // namespace kestova
