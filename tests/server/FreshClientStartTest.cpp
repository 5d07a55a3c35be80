// A first start of the game's own client against the back-end over real HTTP: the calls a start sends in
// one frame, through the client's helpers, each answered, none refused for want of the player's token.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/GameDataHelper.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/ServerHelper.h"
#include "protocol/PlayerBase.h"
#include "protocol/ServerError.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/players/CityPlayerHelper.h"
#include "tests/social/sync/SyncTestSupport.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

namespace PB = Zandrell::ProtoData::PlayerBase;
using Received = testing::BackendTestServer::Received;

bool ToPlayerServices(const Received& call) {
    for (const char* service : {"/container/playerbase/", "/container/message/", "/container/club/"})
        if (call.path.starts_with(service)) return true;
    return false;
}

// The token the request shows for the player, or "" when it shows none.
std::string ShownToken(const Received& call, const std::string& playerId) {
    auto header = call.headers.find(ApiHelper::kTokensHeader);
    if (header == call.headers.end()) return {};
    const std::string text = ";" + header->second;
    const std::string key = ";" + playerId + "=";
    const auto at = text.find(key);
    if (at == std::string::npos) return {};
    const auto start = at + key.size();
    return text.substr(start, text.find(';', start) - start);
}

class FreshClientStartTest : public SyncFixture {
protected:
    bool Running(const std::string& server, int command) {
        auto& api = ApiHelper::Get();
        return api.IsRunning(ApiHelper::CallIdentity(true, server, command)) ||
               api.IsRunning(ApiHelper::CallIdentity(false, server, command));
    }
};

TEST_F(FreshClientStartTest, TheFirstCallCreatesThePlayerAloneAndEveryOtherCallIsAnsweredWithItsToken) {
    int messagesChanged = 0;
    auto inbox = ServerMessageHelper::Get().onChanged.Subscribe([&] { ++messagesChanged; });
    const std::string playerId = GameDataHelper::Get().GetPlayerId();
    ASSERT_FALSE(ApiHelper::Get().OwnToken());

    // What the start sends at once: the clock and configuration, the inbox, the sign-in check, the player
    // summary row, the registration and a saved-game upload.
    ServerHelper::Get().Initialize();
    ServerMessageHelper::Get().Initialize();
    SynchronizeHelper::Get().Initialize();
    ASSERT_TRUE(
        AnalyticsHelper::Get().Report("BrivoltPlayer", "player_id", "device_id",
                                      {{{"player_id", playerId}, {"device_id", std::string("d-1")}}}));
    CityPlayerHelper::Get().Register();
    SynchronizeHelper::Get().Upload(true);

    const std::string playerBase = ApiHelper::Get().settings().PlayerBaseServer;
    const std::string messages = ApiHelper::Get().settings().MessageServer;
    // Every call of the start has been answered, whatever the answer.
    ASSERT_TRUE(PumpUntil([&] {
        for (int command : {CityPlayerHelper::kRegisterCommand, SynchronizeHelper::kUploadCommand})
            if (Count(command) == 0 || Running(playerBase, command)) return false;
        return Arrived("/container/message/" + std::to_string(ServerMessageHelper::kListReceivedCommand)) >
                   0 &&
               !Running(messages, ServerMessageHelper::kListReceivedCommand) &&
               !Running(playerBase, CityPlayerHelper::kQueryCommand);
    }));
    EXPECT_TRUE(PumpUntil([&] { return AnalyticsHelper::Get().pendingCount() == 0; })) << "the row went out";

    const auto token = ApiHelper::Get().OwnToken();
    ASSERT_TRUE(token) << "the creating reply handed the token over";
    std::vector<Received> calls;
    for (const auto& call : server_.received())
        if (ToPlayerServices(call)) calls.push_back(call);
    ASSERT_GE(calls.size(), 3u) << "inbox, registration and upload";
    EXPECT_EQ(ShownToken(calls[0], playerId), "") << calls[0].path << " went first, before any token";
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_EQ(ShownToken(calls[i], playerId), *token) << calls[i].path << " waited for the first reply";

    // The analytics row waited for the token too, and carries it.
    const auto rows = server_.ReceivedOn("/container/storage/101");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ShownToken(rows[0], playerId), *token);
    ASSERT_EQ(server_.rows().size(), 1u);

    // Each call was answered, none refused: the registration's query follows only its success, the inbox
    // holds the back-end's welcome notices, and the uploaded copy reads back.
    EXPECT_EQ(Count(CityPlayerHelper::kQueryCommand), 1u);
    EXPECT_GT(messagesChanged, 0);
    EXPECT_FALSE(ServerMessageHelper::Get().GetMessages().empty());
    std::optional<PB::DownloadGameDataResponse> copy;
    bool answered = false;
    PB::DownloadGameDataRequest download;
    download.PlayerId = playerId;
    ApiHelper::Get().HttpPost<PB::DownloadGameDataResponse>(
        playerBase, SynchronizeHelper::kDownloadCommand,
        Zandrell::ProtoData::ProtoDataUtility::Serialize(download),
        [&](bool, std::optional<PB::DownloadGameDataResponse> reply) {
            answered = true;
            copy = std::move(reply);
        });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ErrorCode, Zandrell::ProtoData::ServerError::None);
    ASSERT_TRUE(copy->Data && copy->Data->Data);
    const auto saved = testing::ParseJsonOrDiscarded(*copy->Data->Data);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.value(GameDataHelper::_dataId, ""), playerId);
}

}  // namespace
}  // namespace kestova
