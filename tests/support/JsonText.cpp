/*
 * Thin calls into nlohmann::json; the two discarding readers pass false for exceptions, so bad
 * input gives a value whose is_discarded() is true.
 */
#include "tests/support/JsonText.h"

#include <istream>

#include <nlohmann/json.hpp>

namespace kestova::testing {

nlohmann::json ParseJson(std::string_view text) {
    return nlohmann::json::parse(text);
}

nlohmann::json ParseJsonOrDiscarded(std::string_view text) {
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json ParseJsonOrDiscarded(std::istream& in) {
    return nlohmann::json::parse(in, nullptr, false);
}

bool AcceptsJson(std::string_view text) {
    return nlohmann::json::accept(text);
}

}  // namespace kestova::testing
