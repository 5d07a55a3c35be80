// Board coordinate of one cell: row from the top, column from the left.
#pragma once

#include <cstddef>
#include <functional>

namespace kestova {

// A plain value: the Add methods return a new point and leave this one as it was, so
// {2,3}.AddRow(-1) gives {1,3}. No range is checked.
struct Point {
    int row = 0;
    int col = 0;

    Point() = default;
    Point(int r, int c) : row(r), col(c) {}

    Point Add(const Point& other) const { return {row + other.row, col + other.col}; }
    Point Add(int rows, int cols) const { return {row + rows, col + cols}; }
    Point AddRow(int n) const { return {row + n, col}; }
    Point AddCol(int n) const { return {row, col + n}; }
    Point operator+(const Point& other) const { return Add(other); }
    bool operator==(const Point& other) const = default;
};

}  // namespace kestova

template <>
struct std::hash<kestova::Point> {
    std::size_t operator()(const kestova::Point& p) const noexcept {
        // Row goes in the upper 32 bits, column in the lower. The unsigned cast stops a negative
        // column from spreading its sign over the row: {1,-1} packs to 0x1FFFFFFFF.
        return std::hash<long long>()((static_cast<long long>(p.row) << 32) ^ static_cast<unsigned>(p.col));
    }
};
