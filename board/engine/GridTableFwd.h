// Names the board's cell table for headers that only pass it by reference.
#pragma once

namespace engine {
template <class T>
class Handle;
}

namespace kestova {

class BaseGrid;
template <class Slot>
class CellTable;
using GridTable = CellTable<engine::Handle<BaseGrid>>;

}  // namespace kestova
