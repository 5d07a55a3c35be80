// The record of one finished or abandoned level, from the level screen to the result handler.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kestova {

struct PlayData {
    int booster_build_activity = 0;
    // Pieces of the collect event's kind cleared in a won level; counted with the win's save.
    int collect_number = 0;
    // At least one move was made on the board.
    bool isPlaying = false;
    bool isCompleted = false;
    int analyticsScore = 0;
    int remain_step = 0;
    int use_step = 0;
    // Answers given to the out-of-moves offer.
    int faild_number = 0;
    int reward_number = 0;
    // Open goals of a lost level; none for a win.
    std::optional<std::map<std::string, int>> targets;
    std::map<std::string, int> play_boosters{{"booster_paint_roll", 0}, {"booster_shovel", 0}, {"booster_gloves", 0}};
};

}  // namespace kestova
