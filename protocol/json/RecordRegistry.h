// Looks up a record type by its full name and converts between its bytes and its JSON form.
#pragma once

#include <string_view>
#include <vector>

#include "protocol/json/RecordCodec.h"

namespace Zandrell::ProtoData::Json {

class RecordRegistry final {
public:
    RecordRegistry();

    // Null when no record type has that name.
    const RecordCodec* Find(std::string_view name) const;
    const std::vector<RecordCodec>& All() const { return codecs_; }

private:
    std::vector<RecordCodec> codecs_;
};

}  // namespace Zandrell::ProtoData::Json
