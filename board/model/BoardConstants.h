// The six plain colour pieces, in the order every board rule lists them.
#pragma once

#include <array>
#include <string_view>

namespace kestova {

// The six plain colour pieces, always in this order.
inline constexpr std::array<std::string_view, 6> kColourNames = {"Apple",  "Book", "Cake",
                                                                 "Coffee", "Hat",  "Flower"};

inline bool IsColourName(std::string_view name) {
    for (auto colour : kColourNames) {
        if (colour == name) return true;
    }
    return false;
}

}  // namespace kestova
