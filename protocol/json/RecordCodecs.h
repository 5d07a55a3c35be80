// Builds the byte <-> JSON codec of each record type of a family; one source file a family keeps the
// instantiations apart so they build in parallel.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/AllRecords.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/RecordName.h"
#include "protocol/json/RecordCodec.h"

namespace Zandrell::ProtoData::Json {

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
void AppendCodecs(TypeList<T...>, std::vector<RecordCodec>& out) {
    (out.push_back(MakeCodec<T>()), ...);
}

// One per family, each in its own source file, in the order of AllRecordTypes.
void AppendPlayerCodecs(std::vector<RecordCodec>& out);
void AppendStorageCodecs(std::vector<RecordCodec>& out);
void AppendClubCodecs(std::vector<RecordCodec>& out);
void AppendClubActivityCodecs(std::vector<RecordCodec>& out);
void AppendMessageCodecs(std::vector<RecordCodec>& out);
void AppendListCodecs(std::vector<RecordCodec>& out);

}  // namespace Zandrell::ProtoData::Json
