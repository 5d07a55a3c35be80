// Plays named skeletal animations one after another on track 0; the last one keeps looping.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class SkeletonAnimation;
}  // namespace engine

namespace kestova {

class SkeletonChain : public engine::Component {
public:
    // Replaces any chain still running on that player.
    static void Play(engine::SkeletonAnimation& player, std::vector<std::string> names);

private:
    void Next();

    engine::SkeletonAnimation* player_ = nullptr;
    std::deque<std::string> pending_;
    bool subscribed_ = false;
};

}  // namespace kestova
