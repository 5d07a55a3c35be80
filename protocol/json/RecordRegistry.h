// Looks up a record type by its full name and converts between its bytes and its JSON form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/json/ProtoJson.h"

namespace Zandrell::ProtoData::Json {

struct RecordCodec {
    std::string name;
    std::function<std::optional<std::vector<std::uint8_t>>(const JsonValue& json, std::string& error)> encode;
    std::function<std::optional<JsonValue>(std::span<const std::uint8_t> bytes, std::string& error)> decode;
};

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
