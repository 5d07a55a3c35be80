// JSON text read in tests: the JSON library's parser is built once here instead of in every test file.
#pragma once

#include <iosfwd>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kestova::testing {

// As nlohmann::json::parse: text that is not JSON throws.
nlohmann::json ParseJson(std::string_view text);
// Text that is not JSON reads as a discarded value.
nlohmann::json ParseJsonOrDiscarded(std::string_view text);
nlohmann::json ParseJsonOrDiscarded(std::istream& in);
// As nlohmann::json::accept: whether the text is one JSON value.
bool AcceptsJson(std::string_view text);

}  // namespace kestova::testing
