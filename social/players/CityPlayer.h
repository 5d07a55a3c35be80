// The one record by which the game knows a player: this device's player, club members, senders, friends.
#pragma once

#include <cstdint>
#include <string>

namespace kestova {

class CityPlayer {
public:
    std::string socialId;  // empty for a guest
    std::int32_t socialPlatform = 0;
    std::string playerId;
    std::string avatar;
    std::string name;
    std::int32_t level = 0;
    std::string teamId;

    // `name`, or "Guest" when it is empty.
    std::string GetName() const { return name.empty() ? "Guest" : name; }
    // By social id when this record has one, else by player id; false without another record.
    bool IsSamePlayer(const CityPlayer* other) const {
        if (!other) return false;
        return socialId.empty() ? playerId == other->playerId : socialId == other->socialId;
    }
};

}  // namespace kestova
