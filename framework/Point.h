// A board cell coordinate by row and column; hashable so cells can key maps.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace kestova {

struct Point {
    int row = 0;
    int col = 0;

    Point() = default;
    Point(int r, int c) : row(r), col(c) {}

    Point Add(Point other) const { return Point(row + other.row, col + other.col); }
    Point Add(int rows, int cols) const { return Point(row + rows, col + cols); }
    Point AddRow(int n) const { return Point(row + n, col); }
    Point AddCol(int n) const { return Point(row, col + n); }

    friend Point operator+(Point a, Point b) { return a.Add(b); }
    friend bool operator==(Point a, Point b) = default;

    static double Distance(Point a, Point b);

    // "row_col"; anything other than two pieces gives (0, 0). A piece that is not a
    // whole number is logged and also gives (0, 0) instead of failing the caller.
    static Point Parse(std::string_view content);
};

}  // namespace kestova

template <>
struct std::hash<kestova::Point> {
    std::size_t operator()(kestova::Point p) const noexcept {
        const auto r = static_cast<std::size_t>(static_cast<unsigned>(p.row));
        const auto c = static_cast<std::size_t>(static_cast<unsigned>(p.col));
        return r * 0x9E3779B97F4A7C15ull ^ (c + 0x7F4A7C159E3779B9ull + (r << 6) + (r >> 2));
    }
};
