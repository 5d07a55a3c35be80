// Small value types shared by tweens, sequences and the manager: ids, targets, clocks and value actions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace engine {

// A tween's id: none, an integer (often an object's instance id) or a string.
using TweenId = std::variant<std::monostate, int64_t, std::string>;

// Which delta a tween advances by: scaled game time or unscaled real time.
enum class UpdateType { Scaled, Unscaled };

// What a tween animates. The key groups tweens for kill/complete by target; the liveness test lets the
// manager drop a tween, without callbacks, once the thing it animates is gone. An object's alive token
// answers without a call, as every tween on a world object asks each frame.
struct TweenTarget {
    int64_t key = 0;  // 0 means no target
    std::function<bool()> isAlive;
    std::shared_ptr<const bool> aliveToken;

    bool IsSet() const { return key != 0; }
    bool Alive() const {
        if (aliveToken) return *aliveToken;
        return !isAlive || isAlive();
    }
};

// The value side of a tween: reads its start state when the tween starts, then applies eased progress.
class TweenAction {
public:
    virtual ~TweenAction() = default;
    virtual void Start() {}
    virtual void Apply(float eased) = 0;
};

}  // namespace engine
