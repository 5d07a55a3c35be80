// One record type's name with its conversions between bytes and JSON.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/json/ProtoJson.h"

namespace Zandrell::ProtoData::Json {

struct RecordCodec {
    std::string name;
    std::function<std::optional<std::vector<std::uint8_t>>(const JsonValue& json, std::string& error)> encode;
    std::function<std::optional<JsonValue>(std::span<const std::uint8_t> bytes, std::string& error)> decode;
};

}  // namespace Zandrell::ProtoData::Json
