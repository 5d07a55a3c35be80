// What every decode target checks of a record it managed to decode: it encodes and decodes back unchanged.
#pragma once

#include <optional>
#include <span>

#include "protocol/ProtoDataUtility.h"
#include "tests/protocol/fuzz/FuzzDispatch.h"

namespace Kestova::Fuzz {

template <class T>
void CheckRoundTrip(const std::optional<T>& record) {
    if (!record) return;
    auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(*record);
    auto again = Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(std::span<const std::uint8_t>(bytes));
    Check(again.has_value(), "re-encoded record does not decode");
    Check(*again == *record, "re-encoded record decodes differently");
}

inline void IgnoreError(std::string_view) {}

}  // namespace Kestova::Fuzz
