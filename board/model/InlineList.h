// A short list that keeps its first N items in place and only goes to the heap beyond them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace kestova {

// Match shapes are made by the thousand each second and their lists rarely pass three cells, so most of
// them never allocate. All items sit in one run of memory: in place, or on the heap once N is passed.
template <class T, std::size_t N>
class InlineList {
public:
    InlineList() = default;
    InlineList(std::initializer_list<T> items) { Append(items.begin(), items.end()); }
    InlineList(const InlineList& other) { Append(other.begin(), other.end()); }
    InlineList(InlineList&& other) noexcept { Take(other); }
    InlineList& operator=(const InlineList& other) {
        if (this != &other) {
            clear();
            Append(other.begin(), other.end());
        }
        return *this;
    }
    InlineList& operator=(InlineList&& other) noexcept {
        if (this != &other) {
            clear();
            Take(other);
        }
        return *this;
    }
    InlineList& operator=(std::initializer_list<T> items) {
        clear();
        Append(items.begin(), items.end());
        return *this;
    }
    // The heap list, if any, goes with its owner.
    ~InlineList() { std::destroy_n(Local(), size_); }

    std::size_t size() const { return spilled() ? heap_->size() : size_; }
    bool empty() const { return size() == 0; }
    T* begin() { return spilled() ? heap_->data() : Local(); }
    T* end() { return begin() + size(); }
    const T* begin() const { return spilled() ? heap_->data() : Local(); }
    const T* end() const { return begin() + size(); }
    T& operator[](std::size_t i) { return begin()[i]; }
    const T& operator[](std::size_t i) const { return begin()[i]; }

    template <class... A>
    T& emplace_back(A&&... args) {
        if (!spilled() && size_ < N) {
            T* made = ::new (static_cast<void*>(Local() + size_)) T(std::forward<A>(args)...);
            ++size_;
            return *made;
        }
        if (!spilled()) Spill();
        return heap_->emplace_back(std::forward<A>(args)...);
    }
    void push_back(T item) { emplace_back(std::move(item)); }

    void clear() {
        std::destroy_n(Local(), size_);
        size_ = 0;
        heap_.reset();
    }

    // Drops the items `drop` holds for, keeping the order of the rest.
    template <class Pred>
    void EraseIf(Pred drop) {
        if (spilled()) {
            std::erase_if(*heap_, drop);
            return;
        }
        T* items = Local();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (drop(std::as_const(items[i]))) continue;
            if (kept != i) items[kept] = std::move(items[i]);
            ++kept;
        }
        std::destroy(items + kept, items + size_);
        size_ = kept;
    }

private:
    // Once spilled, the heap holds every item and no item is kept in place.
    bool spilled() const { return heap_ != nullptr; }
    T* Local() { return std::launder(reinterpret_cast<T*>(local_)); }
    const T* Local() const { return std::launder(reinterpret_cast<const T*>(local_)); }
    void Spill() {
        heap_ = std::make_unique<std::vector<T>>();
        heap_->reserve(2 * N);
        T* items = Local();
        for (std::size_t i = 0; i < size_; ++i) heap_->push_back(std::move(items[i]));
        std::destroy_n(items, size_);
        size_ = 0;
    }
    template <class It>
    void Append(It first, It last) {
        for (; first != last; ++first) emplace_back(*first);
    }
    void Take(InlineList& other) {
        if (other.spilled()) {
            heap_ = std::move(other.heap_);
            return;
        }
        T* from = other.Local();
        for (std::size_t i = 0; i < other.size_; ++i)
            ::new (static_cast<void*>(Local() + i)) T(std::move(from[i]));
        size_ = other.size_;
        other.clear();
    }

    alignas(T) unsigned char local_[N * sizeof(T)];
    std::size_t size_ = 0;
    // One word while unused: most lists never spill, and a shape holds eight of them.
    std::unique_ptr<std::vector<T>> heap_;
};

}  // namespace kestova
