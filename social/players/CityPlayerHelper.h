// The registry of player records and the source of the current player's record, refreshed in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/SingletonBehaviour.h"
#include "social/players/CityPlayer.h"

namespace kestova {

class CityPlayerHelper : public SingletonBehaviour<CityPlayerHelper> {
public:
    static constexpr int kRegisterCommand = 104;
    static constexpr int kQueryCommand = 103;

    // Friends offered to the friends picker; emptied at every refresh.
    std::vector<CityPlayer*> Players;
    // Every record made so far, in creation order; the registry owns them for the run.
    std::vector<std::unique_ptr<CityPlayer>> AllPlayers;
    engine::Event<> onOthersChanged;
    // After the current player's social name was refreshed.
    engine::Event<> onSelfChanged;

    CityPlayer& GetCurrentPlayer();
    CityPlayer& CreateDetailPlayer(const std::string& socialId, std::int32_t socialPlatform, const std::string& playerId,
                                   const std::string& name, const std::string& avatar, std::int32_t level);
    CityPlayer& CreateCityPlayer(const std::string& playerId, const std::string& name, const std::string& avatar);
    CityPlayer& CreateCityPlayer(const std::string& playerId, const std::string& name);
    const std::vector<CityPlayer*>& GetPlayers() const { return Players; }

    // Stores the signed-in player's social name under the group named by their social id.
    void UpdatePlayer();
    // Registers with the player service (104), then looks the returned ids up (103) and logs them.
    void Register();

    // A social id names a saved-game group only when it is digits, as the network's ids are.
    static bool IsSocialId(const std::string& id);

protected:
    void Awake() override;

private:
    CityPlayer& Add(CityPlayer record);
};

}  // namespace kestova
