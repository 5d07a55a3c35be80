// Table look-ups for code that must not see the asset headers (the interface widgets).
#pragma once

#include <string>
#include <vector>

namespace kestova {

// The text of `key` in the region `path` ("" means "NormalRegions"); "" for a missing text.
std::string LocalizedString(const std::string& path, const std::string& key);
// "{0}", "{1}", ... replaced by the arguments in order.
std::string FormatLocalized(const std::string& format, const std::vector<std::string>& args);

}  // namespace kestova
