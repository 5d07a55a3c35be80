// The components an object owns, in order: the first few kept in place, as most objects have no more.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentList {
public:
    using Owned = std::unique_ptr<Component>;
    static constexpr std::size_t kInPlace = 4;

    ComponentList() = default;
    // First to last, as a vector would free them.
    ~ComponentList() { clear(); }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Whether the list has moved out to the heap.
    bool spilled() const { return !heap_.empty(); }

    Owned* begin() { return data(); }
    Owned* end() { return data() + size_; }
    const Owned* begin() const { return data(); }
    const Owned* end() const { return data() + size_; }
    Owned& operator[](std::size_t i) { return data()[i]; }
    const Owned& operator[](std::size_t i) const { return data()[i]; }

    void push_back(Owned component) {
        if (!spilled() && size_ == kInPlace) {
            heap_.reserve(kInPlace * 2);
            for (Owned& c : inPlace_) heap_.push_back(std::move(c));
        }
        if (spilled()) {
            heap_.push_back(std::move(component));
        } else {
            inPlace_[size_] = std::move(component);
        }
        ++size_;
    }

    // Frees the matching components, keeping the others in order.
    template <class Pred>
    void EraseIf(Pred pred) {
        Owned* kept = std::remove_if(begin(), end(), pred);
        const auto left = static_cast<std::size_t>(kept - begin());
        if (spilled()) {
            heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(left), heap_.end());
        } else {
            for (Owned* c = kept; c != end(); ++c) c->reset();
        }
        size_ = left;
    }

    void clear() {
        if (spilled()) {
            heap_.clear();
        } else {
            for (std::size_t i = 0; i < size_; ++i) inPlace_[i].reset();
        }
        size_ = 0;
    }

private:
    Owned* data() { return spilled() ? heap_.data() : inPlace_.data(); }
    const Owned* data() const { return spilled() ? heap_.data() : inPlace_.data(); }

    std::array<Owned, kInPlace> inPlace_;
    std::vector<Owned> heap_;  // all of them once past kInPlace
    std::size_t size_ = 0;
};

}  // namespace engine
