// Board constants shared by the level records and the board pieces.
#pragma once

#include <array>
#include <string_view>

namespace kestova {

// One board page is 9 rows by 13 columns.
inline constexpr int totalRow = 9;
inline constexpr int totalCol = 13;
// Distance between two neighbouring cells in world units.
inline constexpr float cellSize = 1.1f;

// The six plain colour pieces, always in this order.
inline constexpr std::array<std::string_view, 6> kColourNames = {"Apple", "Book", "Cake", "Coffee", "Hat", "Flower"};

inline bool IsColourName(std::string_view name) {
    for (auto colour : kColourNames) {
        if (colour == name) return true;
    }
    return false;
}

}  // namespace kestova
