#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

// The codecs of MessageRecordTypes.
template struct WireCodec<Message::Message>;
template struct WireCodec<Message::SendRequest>;
template struct WireCodec<Message::ListMessageRequest>;
template struct WireCodec<Message::ListMessageResponse>;
template struct WireCodec<Message::ReadRequest>;
template struct WireCodec<Leaderboard::Rank>;
template struct WireCodec<Leaderboard::TopPlayer>;
template struct WireCodec<Leaderboard::RewardItem>;
template struct WireCodec<Leaderboard::LeaderboardRequest>;
template struct WireCodec<Leaderboard::LeaderboardResponse>;
template struct WireCodec<Leaderboard::LeaderboardStateResponse>;
template struct WireCodec<Leaderboard::LeaderboardListResponse>;
template struct WireCodec<Leaderboard::LeaderboardMeResponse>;
template struct WireCodec<Leaderboard::LeaderboardTopResponse>;
template struct WireCodec<Leaderboard::LeaderboardRewardResponse>;

}  // namespace Zandrell::ProtoData
