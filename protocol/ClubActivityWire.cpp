#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

// The codecs of ClubActivityRecordTypes.
template struct WireCodec<Club::Message>;
template struct WireCodec<Club::SendMessageToClubRequest>;
template struct WireCodec<Club::GetLatestClubMessageRequest>;
template struct WireCodec<Club::GetMessageResponse>;
template struct WireCodec<Club::GetHistoryClubMessageRequest>;
template struct WireCodec<Club::AskForHelpRequest>;
template struct WireCodec<Club::GiveHelpRequest>;
template struct WireCodec<Club::ListHelpRequest>;
template struct WireCodec<Club::ListHelpResponse>;
template struct WireCodec<Club::AskForHelp>;
template struct WireCodec<Club::ContributeQuestRequest>;
template struct WireCodec<Club::ContributeQuestResponse>;
template struct WireCodec<Club::ListQuestResponse>;
template struct WireCodec<Club::Quest>;
template struct WireCodec<Club::QuestItem>;
template struct WireCodec<Club::ClubLeaderboardRequest>;
template struct WireCodec<Club::ClubRank>;
template struct WireCodec<Club::ClubLeaderboardListResponse>;
template struct WireCodec<Club::ClubLeaderboardRewardResponse>;
template struct WireCodec<Club::Gift>;
template struct WireCodec<Club::Thanks>;
template struct WireCodec<Club::SendGiftRequest>;
template struct WireCodec<Club::AcceptGiftRequest>;
template struct WireCodec<Club::ThanksForGiftRequest>;
template struct WireCodec<Club::ReadThanksRequest>;
template struct WireCodec<Club::OpenGoldenBoxRequest>;
template struct WireCodec<Club::ClubLevelConfig>;
template struct WireCodec<Club::ClubMemberLimitConfig>;

}  // namespace Zandrell::ProtoData
