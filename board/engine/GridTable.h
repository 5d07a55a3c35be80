// The board's cells by position; a destroyed cell reads as none.
#pragma once

#include "board/engine/GridTableFwd.h"
#include "board/model/BaseGrid.h"
#include "board/model/CellTable.h"
#include "engine/core/Object.h"
