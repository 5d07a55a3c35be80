/*
 * Appends the JSON codecs of the types in ListRecordTypes, in order.
 */
#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

void AppendListCodecs(std::vector<RecordCodec>& out) {
    AppendCodecs(ListRecordTypes{}, out);
}

}  // namespace Zandrell::ProtoData::Json
