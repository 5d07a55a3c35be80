// The bodies of the per-type codec entry points, for the sources that build them, one family a file.
#pragma once

#include "protocol/AllRecords.h"
#include "protocol/Serializer.h"
#include "protocol/WireCodec.h"

namespace Zandrell::ProtoData {

// Each family source instantiates these for every type of its list in AllRecords.h; a type left out
// there fails to link wherever it is sent or read.
template <class T>
std::string WireCodec<T>::Encode(const T& record) {
    return Serializer::Encode(record);
}

template <class T>
std::optional<T> WireCodec<T>::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    return Serializer::Decode<T>(bytes, error);
}

}  // namespace Zandrell::ProtoData
