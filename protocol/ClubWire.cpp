#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

// The codecs of ClubRecordTypes.
template struct WireCodec<Club::Club>;
template struct WireCodec<Club::Member>;
template struct WireCodec<Club::ClubInvitation>;
template struct WireCodec<Club::Invitation>;
template struct WireCodec<Club::ClubOperation>;
template struct WireCodec<Club::CreateRequest>;
template struct WireCodec<Club::CreateResponse>;
template struct WireCodec<Club::ModifyRequest>;
template struct WireCodec<Club::AssignRequest>;
template struct WireCodec<Club::InviteRequest>;
template struct WireCodec<Club::RequestRequest>;
template struct WireCodec<Club::RequestResponse>;
template struct WireCodec<Club::AcceptRequest>;
template struct WireCodec<Club::RemoveRequest>;
template struct WireCodec<Club::LeaveRequest>;
template struct WireCodec<Club::TransferRequest>;
template struct WireCodec<Club::RanksRequest>;
template struct WireCodec<Club::RanksResponse>;
template struct WireCodec<Club::MyClubRequest>;
template struct WireCodec<Club::MyClubResponse>;
template struct WireCodec<Club::ClubInfoRequest>;
template struct WireCodec<Club::ClubInfoResponse>;
template struct WireCodec<Club::ApproveRequest>;
template struct WireCodec<Club::ContributeRequest>;
template struct WireCodec<Club::ReadOperationRequest>;
template struct WireCodec<Club::RecommendClubRequest>;
template struct WireCodec<Club::RecommendClubResponse>;
template struct WireCodec<Club::ProfileRequest>;
template struct WireCodec<Club::SearchClubRequest>;
template struct WireCodec<Club::SearchClubResponse>;

}  // namespace Zandrell::ProtoData
