// A list of plain values that keeps its first N in place, for the short lists made many times a frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <class T, std::size_t N>
class SmallVector {
    // Values are copied bytewise and never destroyed, so only plain ones fit.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(N > 0);

public:
    SmallVector() = default;
    // The data points into the object itself, so it stays where it was made.
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    // Whether the items have moved out to the heap.
    bool spilled() const { return data_ != inline_; }

    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }

    void push_back(const T& value) {
        if (size_ == capacity_) Grow(capacity_ * 2);
        data_[size_++] = value;
    }
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) Grow(capacity);
    }
    // Keeps the storage, in place or on the heap, for the next items.
    void clear() { size_ = 0; }

private:
    void Grow(std::size_t capacity) {
        auto bigger = std::make_unique_for_overwrite<T[]>(capacity);
        std::copy(data_, data_ + size_, bigger.get());
        heap_ = std::move(bigger);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    T inline_[N];
    std::unique_ptr<T[]> heap_;
    T* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = N;
};

}  // namespace engine
