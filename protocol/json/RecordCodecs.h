// Builds the byte <-> JSON codec of each record type of a family; one source file a family keeps the
// instantiations apart so they build in parallel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/AllRecords.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/RecordName.h"
#include "protocol/json/RecordCodec.h"

namespace Zandrell::ProtoData::Json {

// A sink that stores a failure's message in error; built once, not per record type.
ErrorSink ErrorInto(std::string& error);

template <class T>
bool EncodeRecord(const JsonValue& json, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::optional<T> record = FromJson<T>(json, error);
    if (!record) return false;
    bytes = ProtoDataUtility::Serialize(*record);
    return true;
}

template <class T>
bool DecodeRecord(std::span<const std::uint8_t> bytes, JsonValue& json, std::string& error) {
    std::optional<T> record = ProtoDataUtility::Deserialize<T>(bytes, ErrorInto(error));
    if (!record) return false;
    Detail::WriteRecord(*record, json);
    return true;
}

template <class T>
RecordCodec MakeCodec() {
    RecordCodec codec;
    codec.name = RecordName<T>();
    codec.encodeInto = &EncodeRecord<T>;
    codec.decodeInto = &DecodeRecord<T>;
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
