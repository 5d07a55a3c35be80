// The bodies of the per-type codec entry points, for the sources that build them, one family a file.
#pragma once

#include <tuple>
#include <utility>

#include "protocol/AllRecords.h"
#include "protocol/Serializer.h"
#include "protocol/WireCodec.h"

namespace Zandrell::ProtoData {

template <class T>
std::string WireCodec<T>::Encode(const T& record) {
    return Serializer::Encode(record);
}

template <class T>
std::optional<T> WireCodec<T>::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    return Serializer::Decode<T>(bytes, error);
}

template <class List>
struct WireFamily;

// A family source instantiates this for its list in AllRecords.h: the table names every type's entry
// points, so they are built there.
template <class... T>
struct WireFamily<TypeList<T...>> {
    static const std::tuple<std::pair<decltype(&WireCodec<T>::Encode), decltype(&WireCodec<T>::Decode)>...>
        entries;
};

template <class... T>
const std::tuple<std::pair<decltype(&WireCodec<T>::Encode), decltype(&WireCodec<T>::Decode)>...>
    WireFamily<TypeList<T...>>::entries{std::pair{&WireCodec<T>::Encode, &WireCodec<T>::Decode}...};

}  // namespace Zandrell::ProtoData
