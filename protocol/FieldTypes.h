// Value shapes of record fields: what "null" means for each kind of field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zandrell::ProtoData {

// A string that may be null; an empty string is a value and is sent.
using NullableString = std::optional<std::string>;

// A nested record that may be null.
template <class T>
using Nullable = std::optional<T>;

// A repeated field: the array itself and each of its elements may be null.
template <class T>
using NullableArray = std::optional<std::vector<std::optional<T>>>;

}  // namespace Zandrell::ProtoData
