/*
 * Appends the JSON codecs of the message records, in type-list order.
 */
#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

void AppendMessageCodecs(std::vector<RecordCodec>& out) {
    AppendCodecs(MessageRecordTypes{}, out);
}

}  // namespace Zandrell::ProtoData::Json
