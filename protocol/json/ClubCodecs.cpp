/*
 * Appends the JSON codecs of the club records, in type-list order.
 */
#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

void AppendClubCodecs(std::vector<RecordCodec>& out) {
    AppendCodecs(ClubRecordTypes{}, out);
}

}  // namespace Zandrell::ProtoData::Json
