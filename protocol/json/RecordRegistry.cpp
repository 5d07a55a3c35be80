#include "protocol/json/RecordRegistry.h"

#include <algorithm>

#include "protocol/AllRecords.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/RecordName.h"

namespace Zandrell::ProtoData::Json {

namespace {

template <class T>
RecordCodec MakeCodec() {
    RecordCodec codec;
    codec.name = RecordName<T>();
    codec.encode = [](const JsonValue& json, std::string& error) -> std::optional<std::vector<std::uint8_t>> {
        std::optional<T> record = FromJson<T>(json, error);
        if (!record) return std::nullopt;
        return ProtoDataUtility::Serialize(*record);
    };
    codec.decode = [](std::span<const std::uint8_t> bytes, std::string& error) -> std::optional<JsonValue> {
        std::optional<T> record = ProtoDataUtility::Deserialize<T>(
            bytes, [&error](std::string_view message) { error = std::string(message); });
        if (!record) return std::nullopt;
        return ToJson(*record);
    };
    return codec;
}

template <class... T>
std::vector<RecordCodec> MakeCodecs(TypeList<T...>) {
    return {MakeCodec<T>()...};
}

}  // namespace

RecordRegistry::RecordRegistry() : codecs_(MakeCodecs(AllRecordTypes{})) {}

const RecordCodec* RecordRegistry::Find(std::string_view name) const {
    auto found =
        std::find_if(codecs_.begin(), codecs_.end(), [name](const RecordCodec& c) { return c.name == name; });
    return found == codecs_.end() ? nullptr : &*found;
}

}  // namespace Zandrell::ProtoData::Json
