/*
 * Owns the top-level tweens, moves them once per update and pools their records for reuse. Handles
 * reach a tween through a slot table keyed by serial; nested tweens keep their slots but are owned
 * and moved by their sequence. Removal has two steps: Remove cuts the handles off and marks the
 * tween at once, and Compact recycles the record after the outermost busy call ends. Pointers to
 * records therefore stay valid while callbacks run.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

// Removed tweens are destroyed only when no manager call is on the stack, so a callback may kill
// the tween that is calling it.
class TweenManager::BusyScope {
public:
    explicit BusyScope(TweenManager& manager) : manager_(manager) { ++manager_.busy_; }
    ~BusyScope() {
        // Scopes nest: a Kill from a callback inside Update brings the count to 2 and back to 1,
        // so only the end of Update compacts.
        if (--manager_.busy_ == 0) manager_.Compact();
    }

private:
    TweenManager& manager_;
};

namespace {

// Dead targets count as stopped at once, not only at the next update.
bool Running(const std::unique_ptr<Tween>& tween) {
    return tween && !tween->removed && !(tween->target.IsSet() && !tween->target.Alive());
}

// Moves nothing; it fills the slot of tweens that exist for their timing and callbacks.
class CallbackAction : public TweenAction {
public:
    void Apply(float) override {}
};

}  // namespace

// The manager holds the strong reference, so the weak links in handles expire along with it.
TweenManager::TweenManager() : link_(std::make_shared<TweenManager* const>(this)) {}

TweenManager::~TweenManager() {
    // Owners' callbacks must not run into a half-destroyed manager.
    for (auto& tween : active_) {
        if (tween) tween->MarkKilled(false);
    }
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    if (tweens < 1 || sequences < 1) {
        LogError("Tween capacity must be positive, got " + std::to_string(tweens) + " tweens and " +
                 std::to_string(sequences) + " sequences; keeping " + std::to_string(tweenCapacity_) + "/" +
                 std::to_string(sequenceCapacity_));
        return;
    }
    // Never below the live count: asking for 10 with 25 alive gives 25. These numbers set when
    // growth is logged and how many records the pools keep; they do not stop new tweens.
    tweenCapacity_ = std::max(tweens, tweenCount_);
    sequenceCapacity_ = std::max(sequences, sequenceCount_);
    active_.reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
    slots_.reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
}

void TweenManager::CheckCapacity(int count, int& capacity, const char* what) {
    // Called before the new tween is counted, so with a capacity of 200 the 201st one doubles it
    // to 400.
    if (count < capacity) return;
    const int grown = capacity * 2;
    LogWarning(std::string("Tween capacity of ") + std::to_string(capacity) + " " + what +
               " reached; growing to " + std::to_string(grown));
    capacity = grown;
}

uint64_t TweenManager::NewSerial() {
    uint64_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = slots_.size();
        if (slot > kSlotMask) {
            LogError("More than " + std::to_string(kSlotMask + 1) +
                     " live tweens; the new one has no handle");
            // Serial 0 is never registered, so the tween still runs but every lookup of it fails.
            return 0;
        }
        slots_.emplace_back();
    }
    // The low bits hold the slot and the high bits a running number. When a freed slot is taken
    // again its serial differs, so old handles to it find nothing.
    return nextSerial_++ << kSlotBits | slot;
}

void TweenManager::Register(Tween& tween) {
    const uint64_t serial = tween.serial();
    if (serial != 0) slots_[serial & kSlotMask] = Slot{serial, &tween};
}

TweenManager::Made TweenManager::CreateEmpty(float duration) {
    // NaN fails this test as well and becomes 0.
    if (!(duration >= 0)) {
        LogError("Tween duration must not be negative, got " + std::to_string(duration) + "; using 0");
        duration = 0;
    }
    CheckCapacity(tweenCount_, tweenCapacity_, "tweens");
    std::unique_ptr<Tween> tween;
    if (spare_.empty()) {
        tween = std::make_unique<Tween>(NewSerial(), duration, defaultEase_);
    } else {
        tween = std::move(spare_.back());
        spare_.pop_back();
        tween->Reuse(NewSerial(), duration, defaultEase_);
    }
    // Refers to the record on the heap, so it outlives the move of the pointer and any growth of
    // active_.
    Tween& made = *tween;
    Register(made);
    active_.push_back(std::move(tween));
    ++tweenCount_;
    return Made{TweenHandle(link_, this, made.serial()), made.actionSlot()};
}

TweenHandle TweenManager::Create(float duration, std::unique_ptr<TweenAction> action) {
    Made made = CreateEmpty(duration);
    if (action) {
        made.action.Adopt(std::move(action));
    } else {
        made.action.Emplace<CallbackAction>();
    }
    return made.handle;
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> callback) {
    // A zero-length tween finishes on the first update that reaches its delay, so even a delay of
    // 0 calls back from an update and not from here.
    TweenHandle handle = Emplace<CallbackAction>(0);
    handle.SetDelay(delay).OnComplete(std::move(callback));
    return handle;
}

SequenceHandle TweenManager::CreateSequence() {
    CheckCapacity(sequenceCount_, sequenceCapacity_, "sequences");
    std::unique_ptr<Sequence> sequence;
    if (spareSequences_.empty()) {
        sequence = std::make_unique<Sequence>(NewSerial());
    } else {
        sequence = std::move(spareSequences_.back());
        spareSequences_.pop_back();
        sequence->Reuse(NewSerial());
    }
    Register(*sequence);
    // Read before the move below leaves the pointer empty.
    const uint64_t serial = sequence->serial();
    active_.push_back(std::move(sequence));
    ++sequenceCount_;
    return SequenceHandle(link_, this, serial);
}

Tween* TweenManager::Find(uint64_t serial) const {
    const uint64_t slot = serial & kSlotMask;
    // A slot that was freed or given to another tween holds a different serial.
    if (serial == 0 || slot >= slots_.size() || slots_[slot].serial != serial) return nullptr;
    return slots_[slot].tween;
}

void TweenManager::Forget(Tween& tween) {
    const uint64_t serial = tween.serial();
    const uint64_t slot = serial & kSlotMask;
    if (serial != 0 && slot < slots_.size() && slots_[slot].serial == serial) {
        slots_[slot] = Slot{};
        freeSlots_.push_back(static_cast<uint32_t>(slot));
    }
    if (tween.isSequence()) {
        --sequenceCount_;
        // Children have serials and counts of their own, so a sequence with two tweens gives back
        // three slots.
        static_cast<Sequence&>(tween).ForEachChild([this](Tween& child) { Forget(child); });
    } else {
        --tweenCount_;
    }
}

void TweenManager::Remove(Tween& tween, bool notify) {
    if (tween.removed) return;
    // Marked and forgotten before onKill runs: inside that callback handles already find the tween
    // gone, and a second removal returns above.
    tween.removed = true;
    needsCompact_ = true;
    Forget(tween);
    tween.MarkKilled(notify);
}

void TweenManager::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        std::unique_ptr<Tween>& tween = active_[i];
        if (tween && !tween->removed) {
            // The slot at kept is empty by now, so a swap moves the tween without a check for one to free.
            if (kept != i) active_[kept].swap(tween);
            ++kept;
            continue;
        }
        if (tween) Recycle(std::move(tween));
    }
    active_.resize(kept);
}

void TweenManager::Recycle(std::unique_ptr<Tween> tween) {
    // What the tween held goes now, in the order its destructor would let go of it; the record waits
    // for reuse. A sequence's children go first, in timeline order, as its vector of items would.
    if (tween->isSequence()) {
        // children_ is shared scratch space used as a stack. If this sequence puts three children
        // at 0 to 2, a nested one adds its own from 3 and cuts back to 3 before the loop goes on.
        const size_t first = children_.size();
        static_cast<Sequence&>(*tween).TakeChildren(children_);
        for (size_t i = first; i < children_.size(); ++i) Recycle(std::move(children_[i]));
        children_.resize(first);
    }
    tween->Release();
    if (!tween->isSequence()) {
        // Above the capacity the record is not kept and is freed on return.
        if (spare_.size() < size_t(tweenCapacity_)) spare_.push_back(std::move(tween));
    } else if (spareSequences_.size() < size_t(sequenceCapacity_)) {
        spareSequences_.emplace_back(static_cast<Sequence*>(tween.release()));
    }
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    BusyScope busy(*this);
    // Tweens made by callbacks during this loop wait for the next update. Indexes are used because
    // such additions may reallocate active_.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = active_[i].get();
        if (!tween || tween->removed) continue;
        // Checked before moving, so the action is not applied to a dead target; no kill callback
        // runs either.
        if (tween->target.IsSet() && !tween->target.Alive()) {
            Remove(*tween, false);
            continue;
        }
        const float delta = tween->updateType == UpdateType::Scaled ? scaledDelta : unscaledDelta;
        // A zero delta (time scale 0) freezes the tween entirely, zero-length ones included.
        if (!(delta > 0)) continue;
        tween->elapsed += delta;
        // A tween that ends by itself is removed with notice too, so onKill follows onComplete.
        if (tween->MoveTo(tween->elapsed)) Remove(*tween, true);
    }
}

void TweenManager::Kill(Tween& tween, bool complete) {
    if (tween.nested()) {
        LogError("A tween inside a sequence is controlled through its sequence; kill ignored");
        return;
    }
    if (tween.removed) return;
    // Keeps the record alive between completing and removing, even if its own onComplete kills it;
    // Remove then finds it already removed.
    BusyScope busy(*this);
    if (complete) tween.CompleteNow();
    Remove(tween, true);
}

int TweenManager::KillMatching(const std::function<bool(const Tween&)>& match, bool complete) {
    BusyScope busy(*this);
    // Snapshot first: completion callbacks may start new tweens with the same id, which must survive.
    std::vector<Tween*> matched;
    for (auto& tween : active_) {
        if (tween && !tween->removed && match(*tween)) matched.push_back(tween.get());
    }
    int stopped = 0;
    for (Tween* tween : matched) {
        // A callback of an earlier match may have removed this one; it is then not counted.
        if (tween->removed) continue;
        Kill(*tween, complete);
        ++stopped;
    }
    return stopped;
}

int TweenManager::Kill(const TweenId& id, bool complete) {
    // An unset id matches nothing; otherwise it would stop every tween that was never given one.
    if (std::holds_alternative<std::monostate>(id)) return 0;
    return KillMatching([&id](const Tween& tween) { return tween.id == id; }, complete);
}

int TweenManager::KillTarget(int64_t targetKey, bool complete) {
    if (targetKey == 0) return 0;
    return KillMatching([targetKey](const Tween& tween) { return tween.target.key == targetKey; }, complete);
}

void TweenManager::KillAll(bool complete) {
    // Children are not in active_ and go with their sequence.
    KillMatching([](const Tween&) { return true; }, complete);
}

bool TweenManager::IsTweening(const TweenId& id) const {
    if (std::holds_alternative<std::monostate>(id)) return false;
    return std::any_of(active_.begin(), active_.end(), [&id](const std::unique_ptr<Tween>& tween) {
        // Only top-level tweens are searched, so the id of a tween inside a sequence is not found.
        // One still in its delay counts as running.
        return Running(tween) && tween->id == id;
    });
}

bool TweenManager::IsTweeningTarget(int64_t targetKey) const {
    if (targetKey == 0) return false;
    return std::any_of(active_.begin(), active_.end(), [targetKey](const std::unique_ptr<Tween>& tween) {
        return Running(tween) && tween->target.key == targetKey;
    });
}

std::unique_ptr<Tween> TweenManager::TakeForNesting(Tween& tween) {
    // Searched from the back, where newly made tweens are.
    for (auto it = active_.rbegin(); it != active_.rend(); ++it) {
        if (it->get() == &tween) {
            // No busy scope is open here, so the empty slot can stay until a later call ends;
            // loops over active_ must therefore accept null entries.
            needsCompact_ = true;
            return std::move(*it);  // the empty slot is dropped at the next compaction
        }
    }
    return nullptr;
}

}  // namespace engine
