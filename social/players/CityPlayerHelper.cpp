/*
 * Keeps the list of player records and finds or adds one by social id or player id.
 * GetCurrentPlayer gathers saved values and writes them into the matching record through
 * CreateDetailPlayer. UpdatePlayer runs at Awake and on each login change; it stores the social
 * name under the user's id, where GetCurrentPlayer looks when no name is saved for the player.
 * Register takes the current record and sends two requests, the second built from the first one's
 * reply.
 */
#include "social/players/CityPlayerHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/SavedValue.h"
#include "framework/backend/ApiHelper.h"
#include "protocol/PlayerBase.h"
#include "protocol/ProtoDataUtility.h"
#include "social/network/FacebookMananger.h"
#include "social/network/MySocialHelper.h"
#include "social/players/ServiceRequests.h"

namespace kestova {

namespace PB = Zandrell::ProtoData::PlayerBase;

namespace {

// A saved text, or empty when absent or of another kind.
std::string SavedText(const std::string& group, const std::string& key) {
    return SavedValue::ToText(GameDataHelper::Get().GetGroupValue(group, key, Json())).value_or(std::string());
}

}  // namespace

// The emptiness test is needed because all_of is true for an empty range. "1234" passes, while
// "12a4" and a text of 33 digits fail.
bool CityPlayerHelper::IsSocialId(const std::string& id) {
    return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void CityPlayerHelper::Awake() {
    UpdatePlayer();
    MySocialHelper::LoginChanged.Subscribe(*this, [this] { UpdatePlayer(); });
}

CityPlayer& CityPlayerHelper::Add(CityPlayer record) {
    // Each record has its own heap block, so growth of the vector moves only the pointers and
    // references returned earlier stay valid.
    AllPlayers.push_back(std::make_unique<CityPlayer>(std::move(record)));
    return *AllPlayers.back();
}

CityPlayer& CityPlayerHelper::GetCurrentPlayer() {
    std::string name = SavedText("player", "name");
    // The name is taken from the "player" group first, then from the group UpdatePlayer fills,
    // then falls back to "Guest". The user id is checked because it serves as a group name.
    if (name.empty()) {
        const std::string userId = FacebookMananger::Get().UserId();
        if (IsSocialId(userId)) name = SavedText(userId, "name");
    }
    if (name.empty()) name = "Guest";
    const std::string socialId = MySocialHelper::GetSocailId();
    const auto platform = static_cast<std::int32_t>(MySocialHelper::GetSocialPlatform());
    const std::string playerId = GameDataHelper::Get().GetPlayerId();
    const std::string avatar = SavedText("player", "avatar");
    return CreateDetailPlayer(socialId, platform, playerId, name, avatar, KestovaHelper2::GetLastPlayLevel());
}

CityPlayer& CityPlayerHelper::CreateDetailPlayer(const std::string& socialId, std::int32_t socialPlatform,
                                                 const std::string& playerId, const std::string& name,
                                                 const std::string& avatar, std::int32_t level) {
    auto it = std::find_if(AllPlayers.begin(), AllPlayers.end(), [&](const auto& p) {
        // A guest has an empty social id, which would match every other guest, so the player id
        // decides then.
        return socialId.empty() ? p->playerId == playerId : p->socialId == socialId;
    });
    CityPlayer* record = nullptr;
    if (it != AllPlayers.end()) {
        record = it->get();
    } else {
        CityPlayer fresh;
        fresh.socialId = socialId;
        fresh.socialPlatform = socialPlatform;
        record = &Add(std::move(fresh));
    }
    // The social fields are set when a record is made; these four are overwritten on each call, so
    // holders of an earlier reference see the new values.
    record->playerId = playerId;
    record->avatar = avatar;
    record->name = name;
    record->level = level;
    return *record;
}

CityPlayer& CityPlayerHelper::CreateCityPlayer(const std::string& playerId, const std::string& name,
                                               const std::string& avatar) {
    auto it = std::find_if(AllPlayers.begin(), AllPlayers.end(), [&](const auto& p) { return p->playerId == playerId; });
    // A known player is returned unchanged and the given name and avatar are ignored: with "p7"
    // stored as "Ann", a call for "p7" and "Bob" still returns "Ann".
    if (it != AllPlayers.end()) return **it;
    CityPlayer fresh;
    fresh.playerId = playerId;
    fresh.name = name;
    fresh.avatar = avatar;
    return Add(std::move(fresh));
}

CityPlayer& CityPlayerHelper::CreateCityPlayer(const std::string& playerId, const std::string& name) {
    return CreateCityPlayer(playerId, name, "");
}

void CityPlayerHelper::UpdatePlayer() {
    // Players holds plain pointers, so clearing it leaves the records in AllPlayers alive.
    Players.clear();
    // The reply may arrive after this object is gone, so the callback holds a handle. The name is
    // saved without it; only the event needs the helper.
    engine::Handle<CityPlayerHelper> self(this);
    FacebookMananger::Get().GetPlayerInfo([self](const std::string& raw) {
        const Json me = engine::ParseBounded(engine::JsonKind::BackendReply, raw);
        if (!me.is_object()) return;
        // The const operator[] of the JSON library must not be given a missing key, so contains is
        // asked first.
        const auto id = me.contains("id") ? SavedValue::ToText(me["id"]) : std::nullopt;
        const auto name = me.contains("name") ? SavedValue::ToText(me["name"]) : std::nullopt;
        if (!id || !name) return;
        if (!IsSocialId(*id)) {
            engine::LogWarning("player records: a social id that is not digits names no saved-game group");
            return;
        }
        // Kept in memory until the next save.
        GameDataHelper::Get().SetGroupValue(*id, "name", *name);
        if (self) self->onSelfChanged.Invoke();
    });
}

void CityPlayerHelper::Register() {
    const CityPlayer& player = GetCurrentPlayer();
    auto request = WithHeader<PB::RegisterRequest>();
    PB::PlayerInfo info;
    info.PlayerId = player.playerId;
    info.DeviceId = engine::Device::Instance().deviceUniqueIdentifier();
    info.PlayerName = player.GetName();
    request.PlayerInfo = std::move(info);
    auto& api = ApiHelper::Get();
    // A copy of the address goes into the callback, so both requests use the same server and the
    // reply needs nothing from this function's frame.
    const std::string server = api.settings().PlayerBaseServer;
    api.HttpGet<PB::QueryPlayerIdResponse>(
        server, kRegisterCommand, Encode(request), [server](bool ok, std::optional<PB::QueryPlayerIdResponse> reply) {
            if (!ok || !reply) return;
            auto query = WithHeader<PB::QueryInfoRequest>();
            query.PlayerIds = reply->PlayerIds;
            ApiHelper::Get().HttpGet<PB::QueryInfoResponse>(
                server, kQueryCommand, Encode(query), [](bool ok, std::optional<PB::QueryInfoResponse> found) {
                    // The list and its entries are optional, so both are tested before they are
                    // read.
                    if (!ok || !found || !found->PlayerInfos) return;
                    for (const auto& info : *found->PlayerInfos) {
                        if (!info) continue;
                        engine::LogInfo("#####" + info->PlayerName.value_or("") + " " + std::to_string(info->Level));
                    }
                });
        });
}

}  // namespace kestova
