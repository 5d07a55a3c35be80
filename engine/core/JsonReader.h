// A quick reader for the JSON the game itself writes: content, tables and records.
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Reads `text` into `out` as nlohmann's parser would, value for value and number type for number type,
// when the text is well-formed and its strings are plain ASCII without \u escapes. False otherwise,
// with `out` unspecified: the library's parser then reads the text and words any error.
// Also false past `maxDepth` arrays and objects inside one another, which bounds the recursion; a
// text it reads is therefore one CheckJsonBounds passes on depth.
bool ReadPlainJson(std::string_view text, int maxDepth, nlohmann::json& out);

}  // namespace engine
