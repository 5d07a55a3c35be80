// A set of special pieces placed on the board at the start of a level.
#pragma once

#include <string>
#include <vector>

#include "board/model/RandomSource.h"

namespace kestova {

class InnerBoosterConfig {
public:
    std::string icon;
    std::vector<std::string> boosters;

    // The set's names with every "LineBomb.prefab" turned into a horizontal or vertical line piece.
    std::vector<std::string> RandomBoosters(RandomSource& random) const;
};

}  // namespace kestova
