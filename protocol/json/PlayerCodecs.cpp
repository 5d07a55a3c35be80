/*
 * Appends the JSON codecs of the player records, in type-list order.
 */
#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

void AppendPlayerCodecs(std::vector<RecordCodec>& out) {
    AppendCodecs(PlayerRecordTypes{}, out);
}

}  // namespace Zandrell::ProtoData::Json
