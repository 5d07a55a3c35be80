// Records as JSON objects keyed by property name, for reading captured traffic and writing test input.
#pragma once

#include <nlohmann/json.hpp>

#include "protocol/json/RecordWalk.h"

namespace Zandrell::ProtoData::Json {

// The record as a JSON object, written as WriteRecord describes.
template <class T>
JsonValue ToJson(const T& value) {
    JsonValue object;
    Detail::WriteRecord(value, object);
    return object;
}

}  // namespace Zandrell::ProtoData::Json
