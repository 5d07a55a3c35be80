// Listener list of widgets (clicks, value changes): listeners stay until removed and run in the order added.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    int AddListener(std::function<void(Args...)> fn) { return Add(std::move(fn), nullptr); }
    // Never called once owner is destroyed.
    int AddListener(const Object& owner, std::function<void(Args...)> fn) {
        return Add(std::move(fn), owner.aliveToken());
    }
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    // Listeners added while it runs wait for the next call; removed ones are skipped at once.
    void Invoke(Args... args) {
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            bool present =
                std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
            if (!present || (e.alive && !*e.alive)) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::function<void(Args...)> fn;
        AliveToken alive;
    };
    int Add(std::function<void(Args...)> fn, AliveToken alive) {
        entries_.push_back({nextId_, std::move(fn), std::move(alive)});
        return nextId_++;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace engine::ui
