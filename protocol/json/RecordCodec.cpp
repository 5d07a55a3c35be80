/*
 * Wraps a codec's two function pointers in calls that return an optional. Each call fills a fresh
 * output and drops it on failure, so callers get no partial result. The pointers default to null
 * and must be set first.
 */
#include "protocol/json/RecordCodec.h"

#include <nlohmann/json.hpp>

namespace Zandrell::ProtoData::Json {

std::optional<std::vector<std::uint8_t>> RecordCodec::encode(const JsonValue& json,
                                                             std::string& error) const {
    std::vector<std::uint8_t> bytes;
    if (!encodeInto(json, bytes, error)) return std::nullopt;
    return bytes;
}

std::optional<JsonValue> RecordCodec::decode(std::span<const std::uint8_t> bytes, std::string& error) const {
    JsonValue json;
    if (!decodeInto(bytes, json, error)) return std::nullopt;
    return json;
}

}  // namespace Zandrell::ProtoData::Json
