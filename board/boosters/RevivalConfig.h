// What an out-of-moves revival grants: extra moves and special pieces placed on the board.
#pragma once

#include <vector>

#include "board/model/InnerBoosterConfig.h"

namespace kestova {

struct RevivalConfig {
    int booster_moneys = 0;
    int step_number = 0;
    std::vector<InnerBoosterConfig> configs;
};

}  // namespace kestova
