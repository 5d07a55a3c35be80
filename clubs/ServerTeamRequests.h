// How the club client builds and posts its requests: the common header, the player's details, one post.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/backend/ApiHelper.h"
#include "protocol/ProtoDataUtility.h"
#include "social/players/CityPlayerHelper.h"

namespace kestova {

namespace club_records {
inline std::string Localized(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key);
}
}  // namespace club_records

namespace club_requests {

// Works for every request type that has these five fields; a type lacking one of them fails to
// compile. The values are read when the header is built, so it should be built for each request
// and not kept across a change of player.
template <class Request>
Request Header() {
    Request request;
    const auto& device = engine::Device::Instance();
    request.Platform = device.platformName();
    request.Channel = "Official";
    request.AppVersion = device.applicationVersion();
    request.Group = "Normal";
    request.PlayerId = GameDataHelper::Get().GetPlayerId();
    return request;
}

// Kept apart from Header because it needs five more fields, which a request type may lack. Call it
// on the request that Header returned, before Post serializes it.
template <class Request>
void WithDetails(Request& request) {
    CityPlayer& me = CityPlayerHelper::Get().GetCurrentPlayer();
    request.PlayerName = me.GetName();
    request.Avatar = me.avatar;
    request.SocialId = me.socialId;
    request.SocialPlatform = me.socialPlatform;
    request.Level = me.level;
}

// Posts to the club service; `done` hears the answer only while `owner` lives.
template <class Reply, class Request>
void Post(const engine::Object& owner, int command, const Request& request,
          std::function<void(bool, std::optional<Reply>)> done) {
    // Serialized before the post, so the caller's request need not outlive this call.
    const auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(request);
    engine::Handle<const engine::Object> self(&owner);
    ApiHelper::Get().HttpPost<Reply>(
        ApiHelper::Get().settings().TeamServer, command, Bytes(bytes.begin(), bytes.end()),
        ApiHelper::TypedCallback<Reply>([self, done = std::move(done)](bool ok, std::optional<Reply> reply) {
            // An owner that is gone ends the answer here quietly. The test of `done` allows a post
            // without a listener, since calling an empty std::function throws.
            if (!self || !done) return;
            done(ok, std::move(reply));
        }));
}

}  // namespace club_requests

}  // namespace kestova
