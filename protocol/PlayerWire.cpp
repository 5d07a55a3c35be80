#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

// The codecs of PlayerRecordTypes.
template struct WireCodec<BaseResponse>;
template struct WireCodec<Shared::ProtoStringList>;
template struct WireCodec<PlayerBase::PlayerInfo>;
template struct WireCodec<PlayerBase::RegisterRequest>;
template struct WireCodec<PlayerBase::QueryPlayerIdResponse>;
template struct WireCodec<PlayerBase::QueryInfoRequest>;
template struct WireCodec<PlayerBase::QueryInfoResponse>;
template struct WireCodec<PlayerBase::UpdateGameDataRequest>;
template struct WireCodec<PlayerBase::DownloadGameDataRequest>;
template struct WireCodec<PlayerBase::RestoreGameDataRequest>;
template struct WireCodec<PlayerBase::DownloadGameDataResponse>;
template struct WireCodec<PlayerBase::GameData>;
template struct WireCodec<PlayerBase::GetSyncCodeRequest>;
template struct WireCodec<PlayerBase::GetSyncCodeResponse>;
template struct WireCodec<PlayerBase::SyncRequest>;
template struct WireCodec<PlayerBase::SyncResponse>;
template struct WireCodec<PlayerBase::UpdateInfoRequest>;
template struct WireCodec<PlayerBase::QueryPlayerIdRequest>;

}  // namespace Zandrell::ProtoData
