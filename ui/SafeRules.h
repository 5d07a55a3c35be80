// The piggy bank's tier in use and its content, as every bank widget and screen reads them.
#pragma once

#include <cstdint>

#include "framework/EconomyConfigs.h"

namespace kestova::KestovaHelper2 {

inline constexpr const char* kSafeGroup = "Safe";

// The tier of the saved "Index", the last one repeating; an empty tier (logged) without any.
SafeItemConfig SafeTier();
// The saved amount, clamped to the tier's capacity.
int64_t SafeAmount();
bool SafeEnabled();
// A saved whole number of the bank ("Index", "Number"); 0 for anything else.
int64_t SafeSaved(const char* key);
int32_t SafeFullCoins();
bool IsSafeFull(int64_t number);
bool IsSafeFull();

}  // namespace kestova::KestovaHelper2
