// Every record type and list wrapper the codec knows, for tools that pick a type by name at run time.
#pragma once

#include <cstddef>

#include "protocol/Analytics.h"
#include "protocol/BaseResponse.h"
#include "protocol/Club.h"
#include "protocol/Jackpot.h"
#include "protocol/Leaderboard.h"
#include "protocol/Message.h"
#include "protocol/PlayerBase.h"
#include "protocol/ProtoList.h"
#include "protocol/Storage.h"

namespace Zandrell::ProtoData {

// An empty struct that carries types in its template arguments alone. Nothing has to be
// constructed to use it: a template that takes a TypeList unpacks the arguments by partial
// specialization, as ConcatTypes and TypeCount do below.
template <class... T>
struct TypeList {};

// Joins several TypeLists into one, found in its member type. This general form is declared
// without a body, so an argument that is not a TypeList, or no argument at all, stops the build
// instead of giving a wrong list.
template <class... Lists>
struct ConcatTypes;
// The end of the recursion: one list is left and is the result. It also makes a call with a single
// list valid, which gives that list back unchanged.
template <class... T>
struct ConcatTypes<TypeList<T...>> {
    using type = TypeList<T...>;
};
// Merges the first two lists and starts again with one list fewer. For <A, B>, <C>, <D> the steps
// are <A, B, C>, <D> and then <A, B, C, D>, which the single-list form returns. The order is kept
// and a type named in two lists appears twice, so a record belongs in one family only. The word
// typename is needed because the inner type depends on the template arguments.
template <class... A, class... B, class... Rest>
struct ConcatTypes<TypeList<A...>, TypeList<B...>, Rest...> {
    using type = typename ConcatTypes<TypeList<A..., B...>, Rest...>::type;
};

// Counts the types of a list. As with ConcatTypes, the general form has no body, so asking for the
// count of something that is not a TypeList does not compile.
template <class List>
struct TypeCount;
// Matches any TypeList, the empty one included, and names its arguments T so that they can be
// counted.
template <class... T>
struct TypeCount<TypeList<T...>> {
    // Worked out at compile time, so it can size an array or serve in a static_assert.
    // StorageRecordTypes gives 6: three Storage types, one Analytics type and two Jackpot types. A
    // type listed twice counts twice.
    static constexpr std::size_t value = sizeof...(T);
};

// The types by family, so that code instantiated per type can be built in parallel, one file a family.

// The base reply, the string list and the player base.
using PlayerRecordTypes =
    TypeList<BaseResponse, Shared::ProtoStringList, PlayerBase::PlayerInfo, PlayerBase::RegisterRequest,
             PlayerBase::QueryPlayerIdResponse, PlayerBase::QueryInfoRequest, PlayerBase::QueryInfoResponse,
             PlayerBase::UpdateGameDataRequest, PlayerBase::DownloadGameDataRequest,
             PlayerBase::RestoreGameDataRequest, PlayerBase::DownloadGameDataResponse, PlayerBase::GameData,
             PlayerBase::GetSyncCodeRequest, PlayerBase::GetSyncCodeResponse, PlayerBase::SyncRequest,
             PlayerBase::SyncResponse, PlayerBase::UpdateInfoRequest, PlayerBase::QueryPlayerIdRequest>;

// Storage, analytics and jackpot.
using StorageRecordTypes =
    TypeList<Storage::TableWriteRequest, Storage::TableQueryRequest, Storage::TableQueryResponse,
             Analytics::PurchasingV2Request, Jackpot::JackpotRequest, Jackpot::JackpotResponse>;

// Clubs: membership, roles, ranks and search.
using ClubRecordTypes =
    TypeList<Club::Club, Club::Member, Club::ClubInvitation, Club::Invitation, Club::ClubOperation,
             Club::CreateRequest, Club::CreateResponse, Club::ModifyRequest, Club::AssignRequest,
             Club::InviteRequest, Club::RequestRequest, Club::RequestResponse, Club::AcceptRequest,
             Club::RemoveRequest, Club::LeaveRequest, Club::TransferRequest, Club::RanksRequest,
             Club::RanksResponse, Club::MyClubRequest, Club::MyClubResponse, Club::ClubInfoRequest,
             Club::ClubInfoResponse, Club::ApproveRequest, Club::ContributeRequest,
             Club::ReadOperationRequest, Club::RecommendClubRequest, Club::RecommendClubResponse,
             Club::ProfileRequest, Club::SearchClubRequest, Club::SearchClubResponse>;

// Clubs: chat, help, quests, leaderboards and gifts.
using ClubActivityRecordTypes =
    TypeList<Club::Message, Club::SendMessageToClubRequest, Club::GetLatestClubMessageRequest,
             Club::GetMessageResponse, Club::GetHistoryClubMessageRequest, Club::AskForHelpRequest,
             Club::GiveHelpRequest, Club::ListHelpRequest, Club::ListHelpResponse, Club::AskForHelp,
             Club::ContributeQuestRequest, Club::ContributeQuestResponse, Club::ListQuestResponse,
             Club::Quest, Club::QuestItem, Club::ClubLeaderboardRequest, Club::ClubRank,
             Club::ClubLeaderboardListResponse, Club::ClubLeaderboardRewardResponse, Club::Gift, Club::Thanks,
             Club::SendGiftRequest, Club::AcceptGiftRequest, Club::ThanksForGiftRequest,
             Club::ReadThanksRequest, Club::OpenGoldenBoxRequest, Club::ClubLevelConfig,
             Club::ClubMemberLimitConfig>;

// Messages and leaderboards.
using MessageRecordTypes =
    TypeList<Message::Message, Message::SendRequest, Message::ListMessageRequest,
             Message::ListMessageResponse, Message::ReadRequest, Leaderboard::Rank, Leaderboard::TopPlayer,
             Leaderboard::RewardItem, Leaderboard::LeaderboardRequest, Leaderboard::LeaderboardResponse,
             Leaderboard::LeaderboardStateResponse, Leaderboard::LeaderboardListResponse,
             Leaderboard::LeaderboardMeResponse, Leaderboard::LeaderboardTopResponse,
             Leaderboard::LeaderboardRewardResponse>;

// The list wrappers.
using ListRecordTypes =
    TypeList<Shared::ProtoList<Club::Member>, Shared::ProtoList<Club::Invitation>,
             Shared::ProtoList<Club::Club>, Shared::ProtoList<Club::ClubInvitation>,
             Shared::ProtoList<Club::ClubOperation>, Shared::ProtoList<Club::Message>,
             Shared::ProtoList<Club::AskForHelp>, Shared::ProtoList<Club::Quest>,
             Shared::ProtoList<Club::ClubRank>, Shared::ProtoList<Leaderboard::RewardItem>,
             Shared::ProtoList<Message::Message>, Shared::ProtoList<Leaderboard::Rank>,
             Shared::ProtoList<Leaderboard::TopPlayer>>;

using AllRecordTypes = ConcatTypes<PlayerRecordTypes, StorageRecordTypes, ClubRecordTypes,
                                   ClubActivityRecordTypes, MessageRecordTypes, ListRecordTypes>::type;

}  // namespace Zandrell::ProtoData
