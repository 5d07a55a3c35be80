// A rows x columns table of per-cell slots by position; a slot reads empty where there is no cell.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestova {

// `Slot` is a pointer-like owner or handle: its get() gives the cell, or null.
template <class Slot>
class CellTable {
public:
    using Cell = std::remove_pointer_t<decltype(std::declval<const Slot&>().get())>;

    CellTable() = default;
    CellTable(int rows, int cols) : rows_(rows), cols_(cols), cells_(std::size_t(rows) * std::size_t(cols)) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool Contains(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
    // The cell at (row, col); none off the table or where there is no cell.
    Cell* At(int row, int col) const { return Contains(row, col) ? cells_[Index(row, col)].get() : nullptr; }
    // The slot itself; (row, col) must lie on the table.
    const Slot& SlotAt(int row, int col) const { return cells_[Index(row, col)]; }
    // The slots of one row, cols() of them; `row` must lie on the table.
    const Slot* RowSlots(int row) const { return cells_.data() + Index(row, 0); }
    // Off the table it does nothing.
    void Set(int row, int col, Slot cell) {
        if (Contains(row, col)) cells_[Index(row, col)] = std::move(cell);
    }
    // The cells row by row.
    std::vector<Cell*> ToList() const {
        std::vector<Cell*> out;
        for (const Slot& slot : cells_) {
            if (Cell* cell = slot.get()) out.push_back(cell);
        }
        return out;
    }

private:
    std::size_t Index(int row, int col) const {
        return std::size_t(row) * std::size_t(cols_) + std::size_t(col);
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<Slot> cells_;
};

}  // namespace kestova
