// Small value types shared by tweens, sequences and the manager: ids, targets, clocks and value actions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Object.h"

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
    AliveToken aliveToken;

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

// A tween's action, kept inside the tween's record when it is small: records are pooled, so a move
// made this way allocates nothing. Larger actions, and those handed over already made, live on the heap.
class ActionSlot {
public:
    // Room for a board piece's landing, three moves in one action, which every falling piece makes.
    static constexpr std::size_t kInlineSize = 256;

    ActionSlot() = default;
    ~ActionSlot() { Reset(); }
    // The action may sit in the slot's own bytes, so the slot stays where it was made.
    ActionSlot(const ActionSlot&) = delete;
    ActionSlot& operator=(const ActionSlot&) = delete;

    template <class A, class... Args>
    A& Emplace(Args&&... args) {
        static_assert(std::is_base_of_v<TweenAction, A>);
        Reset();
        if constexpr (sizeof(A) <= kInlineSize && alignof(A) <= alignof(std::max_align_t)) {
            A* made = ::new (static_cast<void*>(bytes_)) A(std::forward<Args>(args)...);
            inPlace_ = made;
            return *made;
        } else {
            auto made = std::make_unique<A>(std::forward<Args>(args)...);
            A& ref = *made;
            heap_ = std::move(made);
            return ref;
        }
    }
    void Adopt(std::unique_ptr<TweenAction> action) {
        Reset();
        heap_ = std::move(action);
    }
    void Reset() {
        if (inPlace_) {
            TweenAction* held = std::exchange(inPlace_, nullptr);
            held->~TweenAction();
        }
        heap_.reset();
    }
    TweenAction* get() const { return inPlace_ ? inPlace_ : heap_.get(); }
    bool inPlace() const { return inPlace_ != nullptr; }

private:
    alignas(std::max_align_t) std::byte bytes_[kInlineSize];
    TweenAction* inPlace_ = nullptr;
    std::unique_ptr<TweenAction> heap_;
};

}  // namespace engine
