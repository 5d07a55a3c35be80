// Names that leave a list on their own after a span of game time, also while their object is inactive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace kestova {

// A delayed action would never run on an inactive object and leave the board busy forever, so the
// expiry is read from the world's clock whenever the list is looked at instead.
class TimedNames {
public:
    struct Entry {
        int key;
        std::string name;
        double start;
        std::int64_t frame;
        double seconds;
    };

    void Add(engine::World& world, int key, std::string name, float seconds) {
        world.NoteChangeAfter(double(seconds));
        entries_.push_back(
            {key, std::move(name), world.time().time, world.time().frameCount, double(seconds)});
    }

    bool empty() const { return entries_.empty(); }

    // Drops the entries whose time is up and calls gone(key, name) for each, in the order added.
    // An entry lasts at least until the next frame, as a wait would.
    template <typename Gone>
    void Expire(const engine::World& world, Gone gone) {
        const auto& now = world.time();
        for (std::size_t i = 0; i < entries_.size();) {
            const Entry& e = entries_[i];
            if (now.frameCount > e.frame && now.time - e.start + 1e-6 >= e.seconds) {
                Entry done = entries_[i];
                entries_.erase(entries_.begin() + std::ptrdiff_t(i));
                gone(done.key, done.name);
            } else {
                ++i;
            }
        }
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace kestova
