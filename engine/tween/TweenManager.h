// Owns every live tween and sequence, advances them once per frame and answers kill/complete requests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Sequence;
class Tween;

class TweenManager {
public:
    static constexpr int kDefaultCapacity = 200;

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Going past a capacity grows it with a logged warning instead of failing.
    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    // The ease of every new tween that does not name one.
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease defaultEase() const { return defaultEase_; }

    // A tween of `duration` seconds driving `action`; it starts on the next Update, never at once.
    TweenHandle Create(float duration, std::unique_ptr<TweenAction> action);
    // The same with the action made in the tween's own record, which a busy board reuses.
    template <class A, class... Args>
    TweenHandle Emplace(float duration, Args&&... args) {
        Made made = CreateEmpty(duration);
        made.action.Emplace<A>(std::forward<Args>(args)...);
        return made.handle;
    }
    // A timer: runs `callback` once `delay` seconds have passed.
    TweenHandle DelayedCall(float delay, std::function<void()> callback);
    SequenceHandle CreateSequence();

    // One frame. Tweens run in creation order, each by the delta of its update type; tweens created
    // during the call wait for the next one.
    void Update(float scaledDelta, float unscaledDelta);

    // By id or target: with complete, each is brought to its end first (callbacks run before returning).
    // They return how many top-level tweens they stopped.
    int Kill(const TweenId& id, bool complete = false);
    int KillTarget(int64_t targetKey, bool complete = false);
    int Complete(const TweenId& id) { return Kill(id, true); }
    int CompleteTarget(int64_t targetKey) { return KillTarget(targetKey, true); }
    void KillAll(bool complete = false);
    bool IsTweening(const TweenId& id) const;
    bool IsTweeningTarget(int64_t targetKey) const;

    // Live tweens and sequences, nested ones included.
    int tweenCount() const { return tweenCount_; }
    int sequenceCount() const { return sequenceCount_; }

    // Handle support.
    Tween* Find(uint64_t serial) const;
    void Kill(Tween& tween, bool complete);
    std::unique_ptr<Tween> TakeForNesting(Tween& tween);

private:
    class BusyScope;
    struct Made {
        TweenHandle handle;
        ActionSlot& action;
    };
    // A registered tween with no action yet; the caller puts one in before anything can run it.
    Made CreateEmpty(float duration);
    // A serial naming a free slot of the table; Register fills the slot.
    uint64_t NewSerial();
    void Register(Tween& tween);
    void Forget(Tween& tween);
    void Remove(Tween& tween, bool notify);
    void Compact();
    // Keeps a removed record, and those nested in it, for reuse while the pools have room.
    void Recycle(std::unique_ptr<Tween> tween);
    int KillMatching(const std::function<bool(const Tween&)>& match, bool complete);
    void CheckCapacity(int count, int& capacity, const char* what);

    // A serial's low bits name its slot and the rest count tweens made, so a handle finds its tween
    // in one step, and a slot's later tweens never answer an earlier serial.
    static constexpr int kSlotBits = 24;
    static constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
    struct Slot {
        uint64_t serial = 0;  // 0 while free
        Tween* tween = nullptr;
    };

    std::shared_ptr<TweenManager* const> link_;
    std::vector<std::unique_ptr<Tween>> active_;  // top level, creation order; null once nested
    std::vector<Slot> slots_;                     // live tweens, nested ones included, by serial
    std::vector<uint32_t> freeSlots_;
    // Records of removed tweens and sequences, reused so that a busy board allocates none per tween.
    std::vector<std::unique_ptr<Tween>> spare_;
    std::vector<std::unique_ptr<Sequence>> spareSequences_;
    std::vector<std::unique_ptr<Tween>> children_;  // scratch for Recycle
    bool needsCompact_ = false;
    uint64_t nextSerial_ = 1;
    int busy_ = 0;
    int tweenCount_ = 0;
    int sequenceCount_ = 0;
    int tweenCapacity_ = kDefaultCapacity;
    int sequenceCapacity_ = kDefaultCapacity;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace engine
