// One record type's name with its conversions between bytes and JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/json/RecordWalk.h"

namespace Zandrell::ProtoData::Json {

struct RecordCodec {
    std::string name;
    // The record type's own steps: false, with a message in error, when the input does not fit.
    bool (*encodeInto)(const JsonValue& json, std::vector<std::uint8_t>& bytes, std::string& error) = nullptr;
    bool (*decodeInto)(std::span<const std::uint8_t> bytes, JsonValue& json, std::string& error) = nullptr;

    std::optional<std::vector<std::uint8_t>> encode(const JsonValue& json, std::string& error) const;
    std::optional<JsonValue> decode(std::span<const std::uint8_t> bytes, std::string& error) const;
};

}  // namespace Zandrell::ProtoData::Json
