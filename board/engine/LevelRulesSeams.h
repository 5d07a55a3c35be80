// What the idle hint, the shuffle and the landing of flying pieces ask of the level rules.
#pragma once

#include <string>

#include "board/engine/BoardSprite.h"

namespace engine {
class Transform;
}

namespace kestova {

// A level screen offers these beside its board seams; the board finds them by a cast.
class LevelRulesSeams {
public:
    virtual ~LevelRulesSeams() = default;
    // An unfinished goal has exactly this name.
    virtual bool HasTarget(const std::string& name) {
        (void)name;
        return false;
    }
    // The board has no move left and none can be built.
    virtual void GiveUp() {}
    // One shovel use could finish the level.
    virtual bool UsingShovel() { return false; }
    // The player's current level, the next one to play.
    virtual int LastPlayLevel() { return 1; }
    // The level screen's shovel button; none when it has none.
    virtual engine::Transform* ShovelButton() { return nullptr; }
    // A short notice of a localized key.
    virtual void ShowToast(const std::string& key) { (void)key; }
};

inline LevelRulesSeams* RulesSeamsOf(const BoardSprite& board) {
    return board.RulesSeams();
}

}  // namespace kestova
