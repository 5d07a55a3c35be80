// List wrappers: elements plus one null flag each, as the back-end sends lists.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Zandrell::ProtoData::Shared {

// A list whose entries may be null. A null entry keeps a placeholder in InternalData and a true flag in
// InternalNull. Replies may carry the two lists with different lengths: a missing flag reads as false and
// a missing element reads as null, so no access goes out of range.
template <class T>
struct ProtoList final {
    std::vector<T> InternalData;
    std::vector<bool> InternalNull;

    std::size_t Count() const { return InternalData.size(); }

    // Null for a flagged entry or an index past the end.
    const T* operator[](std::size_t index) const {
        if (index >= InternalData.size() || IsFlagged(index)) return nullptr;
        return &InternalData[index];
    }

    // Removes the first entry equal to item, or the first null entry when item is null.
    bool Remove(const T* item) {
        for (std::size_t i = 0; i < InternalData.size() || i < InternalNull.size(); ++i) {
            bool matches = item == nullptr
                               ? IsFlagged(i)
                               : i < InternalData.size() && !IsFlagged(i) && InternalData[i] == *item;
            if (matches) return RemoveAt(i);
        }
        return false;
    }

    // Removes the entry at index from both lists; false when neither list reaches that far.
    bool RemoveAt(std::size_t index) {
        bool removed = false;
        if (index < InternalData.size()) {
            InternalData.erase(InternalData.begin() + static_cast<std::ptrdiff_t>(index));
            removed = true;
        }
        if (index < InternalNull.size()) {
            InternalNull.erase(InternalNull.begin() + static_cast<std::ptrdiff_t>(index));
            removed = true;
        }
        return removed;
    }

    // One entry per index of the longer list, null where the entry is flagged or missing.
    std::vector<std::optional<T>> ToList() const {
        std::vector<std::optional<T>> list;
        std::size_t length = std::max(InternalData.size(), InternalNull.size());
        list.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            const T* entry = (*this)[i];
            list.push_back(entry ? std::optional<T>(*entry) : std::nullopt);
        }
        return list;
    }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const T*;

        Iterator() = default;
        Iterator(const ProtoList* list, std::size_t index) : list_(list), index_(index) {}
        const T* operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const ProtoList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    // Enumerates Count entries, yielding null for flagged ones.
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, Count()); }

    bool operator==(const ProtoList&) const = default;

private:
    bool IsFlagged(std::size_t index) const { return index < InternalNull.size() && InternalNull[index]; }
};

// The string form of the wrapper; no record field uses it, it is part of the schema.
using ProtoStringList = ProtoList<std::string>;

template <class T>
struct IsProtoList : std::false_type {};
template <class T>
struct IsProtoList<ProtoList<T>> : std::true_type {};

}  // namespace Zandrell::ProtoData::Shared
