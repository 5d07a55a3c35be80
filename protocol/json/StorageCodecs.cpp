/*
 * Appends a codec for each storage record type.
 */
#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

void AppendStorageCodecs(std::vector<RecordCodec>& out) {
    AppendCodecs(StorageRecordTypes{}, out);
}

}  // namespace Zandrell::ProtoData::Json
