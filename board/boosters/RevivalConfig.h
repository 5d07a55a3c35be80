// What an out-of-moves revival grants: the configuration's offer record, shared with the level rules.
#pragma once

#include "board/model/InnerBoosterConfig.h"
#include "framework/EconomyConfigs.h"
