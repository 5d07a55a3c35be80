// Joins names that come from outside (bundle names, cache names) onto a folder without leaving it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// True when `relative` is a plain relative path: no absolute root, no drive letter, no backslash,
// no "." or ".." or empty parts, no control characters.
bool IsSafeRelativePath(std::string_view relative);

// `root / relative` when `relative` is safe; otherwise logs an error naming `what` and returns nothing.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view relative,
                                              std::string_view what = "path");

}  // namespace engine
