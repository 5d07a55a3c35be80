#include "board/model/AnimationSprite.h"

#include <algorithm>

namespace kestova {

void AnimationSprite::AppendAnimation(AnimationStyle style, const std::string& animation) {
    _animations[style].push_back(animation);
    world().NoteChange();
}

std::string AnimationSprite::AppendAnimation(AnimationStyle style, float seconds) {
    std::string name = world().random().NewGuid();
    AppendAnimation(style, name);
    timed_.Add(world(), int(style), name, seconds);
    return name;
}

void AnimationSprite::DeleteAnimation(AnimationStyle style, const std::string& animation) {
    auto list = _animations.find(style);
    if (list == _animations.end()) return;
    auto it = std::find(list->second.begin(), list->second.end(), animation);
    if (it == list->second.end()) return;
    list->second.erase(it);
    world().NoteChange();
}

void AnimationSprite::ExpireTimed() const {
    timed_.Expire(world(), [this](int key, const std::string& name) {
        const_cast<AnimationSprite*>(this)->DeleteAnimation(AnimationStyle(key), name);
    });
}

bool AnimationSprite::IsAnimation() const {
    ExpireTimed();
    return std::any_of(_animations.begin(), _animations.end(),
                       [](const auto& s) { return !s.second.empty(); });
}

bool AnimationSprite::IsAnimation(AnimationStyle style) const {
    ExpireTimed();
    auto list = _animations.find(style);
    return list != _animations.end() && !list->second.empty();
}

const std::vector<std::string>* AnimationSprite::Animations(AnimationStyle style) const {
    ExpireTimed();
    auto list = _animations.find(style);
    return list == _animations.end() ? nullptr : &list->second;
}

}  // namespace kestova
