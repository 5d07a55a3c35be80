// What the level road calls of the adverts and events, and what its out-of-moves screens implement.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/model/LevelRecords.h"
#include "framework/EconomyConfigs.h"

namespace kestova {

// (watched or bought, the offer taken): the out-of-moves answer.
using OutOfMovesAction = std::function<void(bool, const RevivalConfig&)>;

// The start of "Scenes/OutOfMovesScene.prefab" and "Scenes/OutOfMovesForVideoScene.prefab": their screen
// classes derive from this as well as from their scene base.
class OutOfMovesStart {
public:
    virtual ~OutOfMovesStart() = default;
    virtual void OnStart(const std::string& title, const std::vector<ElementConfig>& goals, int step_number,
                         int faild_number, OutOfMovesAction action) = 0;
};

}  // namespace kestova
