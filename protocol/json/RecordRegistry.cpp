/*
 * Fills one vector of codecs at construction, group by group, and answers name lookups by a linear
 * scan over it.
 */
#include "protocol/json/RecordRegistry.h"

#include <algorithm>

#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

RecordRegistry::RecordRegistry() {
    codecs_.reserve(TypeCount<AllRecordTypes>::value);
    AppendPlayerCodecs(codecs_);
    AppendStorageCodecs(codecs_);
    AppendClubCodecs(codecs_);
    AppendClubActivityCodecs(codecs_);
    AppendMessageCodecs(codecs_);
    AppendListCodecs(codecs_);
}

const RecordCodec* RecordRegistry::Find(std::string_view name) const {
    auto found =
        std::find_if(codecs_.begin(), codecs_.end(), [name](const RecordCodec& c) { return c.name == name; });
    // The pointer leads into codecs_, so it lasts only while the registry does.
    return found == codecs_.end() ? nullptr : &*found;
}

}  // namespace Zandrell::ProtoData::Json
