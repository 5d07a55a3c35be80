// Strict readers for record fields: an absent or null key gives the empty value, a wrong type throws.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestova {

// Thrown while reading a record; the message names the key path.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json_fields {

// The value under key, or nullptr when absent or null; throws when `object` is no object.
const nlohmann::json* Find(const nlohmann::json& object, const char* key, const std::string& path);

std::string Text(const nlohmann::json& object, const char* key, const std::string& path);
int Int32(const nlohmann::json& object, const char* key, const std::string& path);
float Float(const nlohmann::json& object, const char* key, const std::string& path);
bool Flag(const nlohmann::json& object, const char* key, const std::string& path);
std::vector<std::string> TextList(const nlohmann::json& object, const char* key, const std::string& path);

// Calls read(item, itemPath) for every entry of the list under key (nothing when absent).
template <typename Read>
void ForEach(const nlohmann::json& object, const char* key, const std::string& path, Read read) {
    const nlohmann::json* list = Find(object, key, path);
    if (!list) return;
    std::string here = path.empty() ? key : path + "." + key;
    if (!list->is_array()) throw FieldError(here + " is not a list");
    for (std::size_t i = 0; i < list->size(); ++i) read((*list)[i], here + "[" + std::to_string(i) + "]");
}

}  // namespace json_fields
}  // namespace kestova
