// A rows x columns table of board cells; empty where there is no cell.
#pragma once

#include <cstddef>
#include <vector>

#include "board/model/BaseGrid.h"
#include "engine/core/Object.h"

namespace kestova {

class GridTable {
public:
    GridTable() = default;
    GridTable(int rows, int cols) : rows_(rows), cols_(cols), cells_(std::size_t(rows) * std::size_t(cols)) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool Contains(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
    // The live cell at (row, col); none off the table, where there is no cell, or once it is destroyed.
    BaseGrid* At(int row, int col) const {
        return Contains(row, col) ? cells_[Index(row, col)].get() : nullptr;
    }
    void Set(int row, int col, BaseGrid* cell) {
        if (Contains(row, col)) cells_[Index(row, col)] = cell;
    }
    // The live cells row by row.
    std::vector<BaseGrid*> ToList() const {
        std::vector<BaseGrid*> out;
        for (const auto& cell : cells_) {
            if (cell) out.push_back(cell.get());
        }
        return out;
    }

private:
    std::size_t Index(int row, int col) const {
        return std::size_t(row) * std::size_t(cols_) + std::size_t(col);
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<engine::Handle<BaseGrid>> cells_;
};

}  // namespace kestova
