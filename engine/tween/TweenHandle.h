// Weak, copyable references to a managed tween or sequence, with the chainable settings callers add.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Sequence;
class Tween;
class TweenManager;

// Handles reach their manager weakly, so a handle kept past the manager's life is harmless.
using TweenManagerLink = std::weak_ptr<TweenManager* const>;

// Every call on a handle whose tween is gone (finished, killed, or its manager destroyed) is a quiet no-op.
template <class Self>
class TweenControls {
public:
    TweenControls() = default;
    // `manager` is what `link` points at; the link only says whether it is still alive.
    TweenControls(TweenManagerLink link, TweenManager* manager, uint64_t serial)
        : manager_(std::move(link)), direct_(manager), serial_(serial) {}

    bool IsActive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    uint64_t serial() const { return serial_; }
    // Asked on every call: an expiry check reads the count where locking would change it twice.
    TweenManager* manager() const { return manager_.expired() ? nullptr : direct_; }

    Self& SetEase(Ease ease);
    Self& SetDelay(float seconds);
    // -1 loops forever; every pass restarts from the start values.
    Self& SetLoops(int loops);
    Self& SetId(TweenId id);
    Self& SetTarget(TweenTarget target);
    Self& SetUpdate(UpdateType type);
    Self& OnStart(std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);
    Self& OnComplete(std::function<void()> callback);
    Self& OnKill(std::function<void()> callback);

    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    // Delay plus all passes in seconds; infinite for endless loops; 0 once gone.
    double Duration() const;

protected:
    Tween* Get() const;
    Self& self() { return static_cast<Self&>(*this); }

    TweenManagerLink manager_;
    TweenManager* direct_ = nullptr;
    uint64_t serial_ = 0;
};

class TweenHandle : public TweenControls<TweenHandle> {
public:
    using TweenControls::TweenControls;
};

class SequenceHandle : public TweenControls<SequenceHandle> {
public:
    using TweenControls::TweenControls;
    operator TweenHandle() const { return TweenHandle(manager_, direct_, serial_); }

    // Items must be fresh, top-level tweens; anything else is refused with a logged error.
    SequenceHandle& Append(const TweenHandle& tween);
    // Starts together with the tween appended last (inserts and callbacks do not count).
    SequenceHandle& Join(const TweenHandle& tween);
    SequenceHandle& Insert(float at, const TweenHandle& tween);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float at, std::function<void()> callback);

private:
    enum class Place { Append, Join, Insert };
    // The sequence while it can still take items; null, with a logged error, once nested or started.
    Sequence* Editable() const;
    SequenceHandle& Add(Place place, float at, const TweenHandle& tween);
};

extern template class TweenControls<TweenHandle>;
extern template class TweenControls<SequenceHandle>;

}  // namespace engine
