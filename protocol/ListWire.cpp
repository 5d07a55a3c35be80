#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

// The codecs of ListRecordTypes.
template struct WireCodec<Shared::ProtoList<Club::Member>>;
template struct WireCodec<Shared::ProtoList<Club::Invitation>>;
template struct WireCodec<Shared::ProtoList<Club::Club>>;
template struct WireCodec<Shared::ProtoList<Club::ClubInvitation>>;
template struct WireCodec<Shared::ProtoList<Club::ClubOperation>>;
template struct WireCodec<Shared::ProtoList<Club::Message>>;
template struct WireCodec<Shared::ProtoList<Club::AskForHelp>>;
template struct WireCodec<Shared::ProtoList<Club::Quest>>;
template struct WireCodec<Shared::ProtoList<Club::ClubRank>>;
template struct WireCodec<Shared::ProtoList<Leaderboard::RewardItem>>;
template struct WireCodec<Shared::ProtoList<Message::Message>>;
template struct WireCodec<Shared::ProtoList<Leaderboard::Rank>>;
template struct WireCodec<Shared::ProtoList<Leaderboard::TopPlayer>>;

}  // namespace Zandrell::ProtoData
