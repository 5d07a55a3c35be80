/*
 * Appends the JSON codecs of the club activity records, in type-list order.
 */
#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

void AppendClubActivityCodecs(std::vector<RecordCodec>& out) {
    AppendCodecs(ClubActivityRecordTypes{}, out);
}

}  // namespace Zandrell::ProtoData::Json
