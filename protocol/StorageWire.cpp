#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

// The codecs of StorageRecordTypes.
template struct WireCodec<Storage::TableWriteRequest>;
template struct WireCodec<Storage::TableQueryRequest>;
template struct WireCodec<Storage::TableQueryResponse>;
template struct WireCodec<Analytics::PurchasingV2Request>;
template struct WireCodec<Jackpot::JackpotRequest>;
template struct WireCodec<Jackpot::JackpotResponse>;

}  // namespace Zandrell::ProtoData
