// One record type's wire encoding and decoding, built once for each type in the protocol library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Zandrell::ProtoData {

// The bodies are built in the family sources (WireFamily.h), so callers compile neither libprotobuf's
// headers nor a decoder of their own for every record they send or read.
template <class T>
struct WireCodec {
    static std::string Encode(const T& record);
    // Decodes a whole T from bytes into a fresh record; on failure returns nothing and sets error.
    static std::optional<T> Decode(std::span<const std::uint8_t> bytes, std::string& error);
};

}  // namespace Zandrell::ProtoData
