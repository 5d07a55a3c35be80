// The current level, the next level to play, kept in the saved game.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"

namespace kestova {

// Where the level goes once it is set: the player's club score. The clubs client fills it.
class ClubScoreHooks : public SingletonClass<ClubScoreHooks> {
public:
    std::function<std::string()> getClubId;
    std::function<void(const std::string& clubId, int level)> contribute;

    std::string GetClubId() const { return getClubId ? getClubId() : std::string(); }
    // Nothing is sent without a club.
    void Contribute(const std::string& clubId, int level) const;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("ClubScoreHooks", "getClubId", getClubId),
                HookRow("ClubScoreHooks", "contribute", contribute)};
    }
};

}  // namespace kestova

namespace kestova::KestovaHelper2 {

// "player"/"lastPlayLevel"; 1 when absent or not a whole number of at least 1. Writes nothing.
int GetLastPlayLevel();
// Stores and saves at once, then reports the level to the player's club.
void SetLastPlayLevel(int level);

}  // namespace kestova::KestovaHelper2
