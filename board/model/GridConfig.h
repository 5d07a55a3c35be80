// The level-file record of one cell, with its spawn queue, spawn table and tags.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/model/LevelRecords.h"
#include "board/model/RandomSource.h"

namespace kestova {

class GridConfig : public BaseConfig {
public:
    std::optional<BaseConfig> elementConfig;
    bool isCreator = false;
    std::vector<ElementConfig> elements;
    std::vector<TagConfig> tags;
    std::vector<std::string> prefabs;

    // The next name a creator cell spawns: the scripted queue first, then the spawn table.
    std::string Random(RandomSource& random);
    // A plain colour drawn from the spawn table, leaving out the excluded names.
    std::string RandomElement(RandomSource& random) const;
    std::string RandomElement(RandomSource& random, const std::vector<std::string>& exclude) const;
    std::string GetTag(std::string_view prefab) const;

    // Starting piece name, empty when the cell has none.
    const std::string& StartName() const;

    // Weighted draw: the first entry whose running remainder reaches 0 or less wins.
    static std::string WeightedDraw(const std::vector<ElementConfig>& table, RandomSource& random);
};

}  // namespace kestova
