// List, text and number helpers used across the game.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace kestova {

class NormalExtensions {
public:
    // Consecutive chunks of `number` items; the last may be shorter. number < 1 is refused.
    template <class T>
    static std::vector<std::vector<T>> Split(const std::vector<T>& arrays, int number) {
        if (number < 1) throw std::invalid_argument("Split: chunk length must be at least 1");
        std::vector<std::vector<T>> out;
        for (std::size_t i = 0; i < arrays.size(); i += static_cast<std::size_t>(number)) {
            const auto end = std::min(arrays.size(), i + static_cast<std::size_t>(number));
            out.emplace_back(arrays.begin() + static_cast<std::ptrdiff_t>(i),
                             arrays.begin() + static_cast<std::ptrdiff_t>(end));
        }
        return out;
    }

    // Removes uniformly drawn items until at most `number` remain; the rest keep their order.
    template <class T>
    static std::vector<T>& Random(std::vector<T>& arrays, int number, engine::Random& random) {
        while (arrays.size() > static_cast<std::size_t>(std::max(number, 0)))
            arrays.erase(arrays.begin() + random.Range(0, static_cast<int>(arrays.size())));
        return arrays;
    }
    template <class T>
    static std::vector<T>& Random(std::vector<T>& arrays, int number) {
        return Random(arrays, number, SharedRandom());
    }

    // A uniformly drawn item; nothing for an empty list.
    template <class T>
    static std::optional<T> RandomOne(const std::vector<T>& arrays, engine::Random& random) {
        if (arrays.empty()) return std::nullopt;
        return arrays[static_cast<std::size_t>(random.Range(0, static_cast<int>(arrays.size())))];
    }
    template <class T>
    static std::optional<T> RandomOne(const std::vector<T>& arrays) {
        return RandomOne(arrays, SharedRandom());
    }

    // A uniformly drawn item, after removing the first item equal to it.
    template <class T>
    static std::optional<T> RandomOneAndRemove(std::vector<T>& arrays, engine::Random& random) {
        auto one = RandomOne(arrays, random);
        if (one) arrays.erase(std::find(arrays.begin(), arrays.end(), *one));
        return one;
    }
    template <class T>
    static std::optional<T> RandomOneAndRemove(std::vector<T>& arrays) {
        return RandomOneAndRemove(arrays, SharedRandom());
    }

    // The draws that decide play come from the running world.
    static engine::Random& SharedRandom() { return engine::World::Current()->random(); }

    // A table row by row, leaving out empty cells (anything that tests false).
    template <class Table>
    static auto ToList(const Table& table) {
        using Cell = std::decay_t<decltype(*std::begin(*std::begin(table)))>;
        std::vector<Cell> out;
        for (const auto& row : table)
            for (const auto& cell : row)
                if (cell) out.push_back(cell);
        return out;
    }

    // First element matching the predicate, or nullopt.
    template <class Seq, class Pred>
    static auto Find(const Seq& arrays, Pred match) {
        using Elem = std::decay_t<decltype(*std::begin(arrays))>;
        for (const auto& e : arrays)
            if (match(e)) return std::optional<Elem>(e);
        return std::optional<Elem>();
    }

    // Runs the action with the value when the value is set.
    template <class P, class F>
    static bool IfNoNull(const P& value, F&& action) {
        if (!value) return false;
        action(value);
        return true;
    }

    // Text before the first `value` and the text after it; without it, the whole text and "".
    static std::array<std::string, 2> SplitTo2Length(std::string_view content, char value);

    // start..end inclusive, counting down when end < start.
    static std::vector<int> StartToEnd(int start, int end);

    // 12.3k / 4.5M / 6.7B forms, grouped plain digits below 10,000.
    static std::string ToShortString(int64_t number);
    // Digits grouped by threes, no decimals.
    static std::string ToLongString(int64_t number);
};

namespace format {
// Whole number with "," between groups of three digits.
std::string GroupedInteger(int64_t number);
// Value with exactly one decimal, halves rounded away from zero, grouped.
std::string GroupedOneDecimal(float value);
}  // namespace format

}  // namespace kestova
