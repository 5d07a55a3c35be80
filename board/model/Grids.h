// The three kinds of cell: an ordinary square, a hole pieces fall through, and a placeholder.
#pragma once

#include "board/model/BaseGrid.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

// An ordinary square; also the hidden spawner above a spawn cell.
class NormalGrid : public BaseGrid {
public:
    bool IsCoverAvailable() const override { return true; }
};

// A hole that pieces fall through but never rest in.
class ThroughGrid : public BaseGrid {
public:
    bool IsStorageable() const override { return false; }
    bool IsThrough() const override { return true; }
    bool IsObliqueDrop() const override { return false; }
    bool IsCreator() const override { return false; }
    bool IsShuffleable() const override { return false; }
    bool IsDragable() const override { return false; }
    bool IsDropable() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    bool IsMatch(const BaseGrid&) const override { return false; }
    bool IsMatchable() const override { return false; }
    bool IsBomb() const override { return false; }
};

// A square the board makes where a multi-cell object covers a position the level leaves empty.
class VirtualGrid : public BaseGrid {
public:
    VirtualGrid() { alwaysEmpty_ = true; }
    bool IsStorageable() const override { return false; }
    bool IsCreator() const override { return false; }
    bool IsShuffleable() const override { return false; }
    bool IsDragable() const override { return false; }
    bool IsDropable() const override { return false; }
    bool IsCoverAvailable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    bool IsMatch(const BaseGrid&) const override { return false; }
    bool IsMatchable() const override { return false; }
    bool IsBomb() const override { return false; }
};

KESTOVA_DECLARE_COMPONENT(NormalGrid);
KESTOVA_DECLARE_COMPONENT(ThroughGrid);
KESTOVA_DECLARE_COMPONENT(VirtualGrid);

}  // namespace kestova
