// Multicast events: ordered listeners, RAII subscriptions, listeners that die with their component.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
struct SubscriptionSource {
    virtual ~SubscriptionSource() = default;
    virtual void Unsubscribe(uint64_t id) = 0;
    virtual void SetDormant(uint64_t id, bool dormant) = 0;
};
}  // namespace detail

// Unsubscribes when it dies or on Reset(). Outliving the event is fine.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriptionSource> source, uint64_t id)
        : source_(std::move(source)), id_(id) {}
    Subscription(Subscription&& o) noexcept : source_(std::move(o.source_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            source_ = std::move(o.source_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ == 0) return;
        if (auto s = source_.lock()) s->Unsubscribe(id_);
        source_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !source_.expired(); }
    // A dormant listener is skipped until woken, and then runs in the place it always had: a listener
    // with nothing to do most frames keeps its order without costing a call.
    void SetDormant(bool dormant) {
        if (id_ == 0) return;
        if (auto s = source_.lock()) s->SetDormant(id_, dormant);
    }

private:
    std::weak_ptr<detail::SubscriptionSource> source_;
    uint64_t id_ = 0;
};

template <class... Args>
class Event {
public:
    Event() = default;
    // Copying an event would duplicate listeners that belong to someone else; moving keeps them.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&& o) noexcept : state_(std::exchange(o.state_, std::make_shared<State>())) {}
    Event& operator=(Event&& o) noexcept {
        if (this != &o) state_ = std::exchange(o.state_, std::make_shared<State>());
        return *this;
    }

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn) {
        uint64_t id = state_->Add(std::move(fn), nullptr);
        return Subscription(state_, id);
    }

    // The listener is never called once `owner` is destroyed.
    void Subscribe(const Object& owner, std::function<void(Args...)> fn) {
        state_->Add(std::move(fn), owner.aliveToken());
    }

    // Listeners run in the order they subscribed; ones added during dispatch wait for the next call.
    // Only awake listeners are walked: most are dormant most frames.
    void Invoke(Args... args) {
        std::shared_ptr<State> keep = state_;  // the event may be destroyed by a listener
        State& s = *keep;
        ++s.depth;
        const uint64_t limit = s.nextId;
        uint64_t edits = s.awakeEdits;
        uint64_t lastId = 0;
        for (size_t i = 0;;) {
            // A listener woke or slept one: find the place again after the last one called.
            if (s.awakeEdits != edits) {
                edits = s.awakeEdits;
                i = s.AwakeAfter(lastId);
            }
            if (i >= s.awake.size()) break;
            Slot* slot = s.awake[i++];
            if (slot->id >= limit) break;
            lastId = slot->id;
            if (slot->removed) continue;
            if (slot->owner && !*slot->owner) {
                slot->removed = true;
                s.dirty = true;
                continue;
            }
            slot->fn(args...);
        }
        if (--s.depth == 0) s.Compact();
    }

    void Clear() {
        for (auto& slot : state_->slots) slot->removed = true;
        state_->dirty = true;
        if (state_->depth == 0) state_->Compact();
    }

    size_t listenerCount() const {
        size_t n = 0;
        for (auto& slot : state_->slots) n += !slot->removed && !(slot->owner && !*slot->owner);
        return n;
    }

private:
    struct Slot {
        uint64_t id;
        std::function<void(Args...)> fn;
        AliveToken owner;
        bool removed = false;
        bool dormant = false;
    };
    struct State : detail::SubscriptionSource {
        std::vector<std::unique_ptr<Slot>> slots;
        // The slots that are not dormant, in the same (id) order; removed ones leave at compaction.
        std::vector<Slot*> awake;
        // Moves whenever a slot joins or leaves `awake` other than at its end, so a dispatch knows
        // its place may have shifted.
        uint64_t awakeEdits = 0;
        uint64_t nextId = 1;
        int depth = 0;
        // Some slot is marked removed; most calls find none, and skip the sweep.
        bool dirty = false;
        // Some listener came with an owner, whose death is only seen by a call or a sweep.
        bool anyOwned = false;

        uint64_t Add(std::function<void(Args...)> fn, AliveToken owner) {
            uint64_t id = nextId++;
            if (owner) anyOwned = true;
            slots.push_back(std::make_unique<Slot>(Slot{id, std::move(fn), std::move(owner)}));
            awake.push_back(slots.back().get());
            return id;
        }
        // Where the slot of `id` is, or the end.
        auto FindAt(uint64_t id) {
            // Ids grow with each subscription and compaction keeps the order; a busy board has a
            // listener per piece, so the slot is found by halving rather than a walk.
            auto it =
                std::lower_bound(slots.begin(), slots.end(), id,
                                 [](const std::unique_ptr<Slot>& s, uint64_t want) { return s->id < want; });
            return it != slots.end() && (*it)->id == id ? it : slots.end();
        }
        Slot* Find(uint64_t id) {
            auto it = FindAt(id);
            return it == slots.end() ? nullptr : it->get();
        }
        size_t AwakeAfter(uint64_t id) const {
            return size_t(std::upper_bound(awake.begin(), awake.end(), id,
                                           [](uint64_t want, const Slot* s) { return want < s->id; }) -
                          awake.begin());
        }
        void Unsubscribe(uint64_t id) override {
            auto at = FindAt(id);
            Slot* slot = at == slots.end() ? nullptr : at->get();
            // Outside a call, with nothing else marked and no owner that may have died unseen, this slot
            // is all a sweep would take: a piece leaving need not walk every other listener.
            if (slot && depth == 0 && !dirty && !anyOwned) {
                if (!slot->dormant) awake.erase(awake.begin() + std::ptrdiff_t(AwakeAfter(id - 1)));
                // Freed once the lists are whole again: its function may let go of other subscriptions.
                std::unique_ptr<Slot> gone = std::move(*at);
                slots.erase(at);
                return;
            }
            if (slot) {
                slot->removed = true;
                dirty = true;
            }
            if (depth == 0) Compact();
        }
        void SetDormant(uint64_t id, bool dormant) override {
            Slot* slot = Find(id);
            if (!slot || slot->dormant == dormant) return;
            slot->dormant = dormant;
            auto at = awake.begin() + std::ptrdiff_t(AwakeAfter(id - 1));
            if (dormant)
                awake.erase(at);
            else
                awake.insert(at, slot);
            ++awakeEdits;
        }
        void Compact() {
            if (!dirty) return;
            dirty = false;
            auto gone = [](const Slot* s) { return s->removed || (s->owner && !*s->owner); };
            std::erase_if(awake, gone);
            std::erase_if(slots, [&gone](const std::unique_ptr<Slot>& s) { return gone(s.get()); });
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
