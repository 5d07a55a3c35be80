// One match-3 level as its file gives it, with the load-time transform that prepares a play copy.
#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/model/BoardConstants.h"
#include "board/model/CellTable.h"
#include "board/model/GridConfig.h"
#include "board/model/LevelRecords.h"
#include "board/model/RandomSource.h"
#include "board/model/SupportConfig.h"
#include "engine/core/JsonLimits.h"
#include "framework/ConstHelper.h"
#include "framework/Point.h"

namespace kestova {

// The cell records by position; shares its records with the level's `grids` list.
using GridArray = CellTable<std::shared_ptr<GridConfig>>;

class LevelConfig {
public:
    // A side of more pages than this is refused as a broken level file.
    static constexpr int kMaxPagesPerSide = 8;
    // The cells of the largest board; `grids` never keeps more.
    static constexpr int kMaxCells =
        kMaxPagesPerSide * ConstHelper::totalCol * kMaxPagesPerSide * ConstHelper::totalRow;
    // The level file's size bound (engine/core/JsonLimits.h): the largest board with every cell spelled
    // out in full and pretty-printed stays well below it.
    static constexpr std::size_t kMaxFileBytes = engine::LimitOf(engine::JsonKind::LevelFile).maxBytes;

    std::string Hard;
    std::string Mode;
    int ModeVaule = 0;
    int HorizontalNumber = 0;
    int VerticalNumber = 0;
    // Cells row by row over the whole board width; a null entry is a missing entry.
    std::vector<std::shared_ptr<GridConfig>> grids;
    std::vector<ElementConfig> elements;
    std::vector<ElementConfig> targets;
    std::vector<AdditionalConfig> additionals;
    std::vector<BoardCenter> centers;
    std::string version;
    // Built by RandomElements; not part of the file.
    std::optional<GridArray> _grids;

    // Reads a level file. Text that is not JSON, a value of the wrong type, an absurd board, a file
    // past the level file bounds or a creator cell with nothing to spawn is a logged error naming `levelName`
    // and gives none, so play never starts on a half-read level. Cells past the board's end are not kept.
    static std::optional<LevelConfig> FromJson(std::string_view text, std::string_view levelName);
    // The same checks on an already parsed file.
    static std::optional<LevelConfig> FromValue(const nlohmann::json& root, std::string_view levelName);
    nlohmann::json ToJson() const;
    // Deep copy with records of its own; `_grids` is not copied.
    LevelConfig Clone() const;
    // The same without any cells: all that readers of the mode and goals need.
    LevelConfig CloneWithoutCells() const;

    bool IsSupportVersion(const SupportConfig& support) const;
    bool IsExist(int row, int col) const;
    // Creator cells refill with the six plain colours only from now on.
    void LevelCompleted();

    // The load transform; runs once on a play copy before the board is built.
    void RandomElements(RandomSource& random);
    // The starting piece the given cells share, or the empty text.
    std::string CalcExclude(const std::vector<Point>& points) const;

    int Rows() const { return (VerticalNumber < 1 ? 1 : VerticalNumber) * ConstHelper::totalRow; }
    int Columns() const { return (HorizontalNumber < 1 ? 1 : HorizontalNumber) * ConstHelper::totalCol; }
};

}  // namespace kestova
