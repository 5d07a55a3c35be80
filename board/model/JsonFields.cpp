/*
 * Reads typed fields out of JSON records and reports bad ones by their key path. The readers all
 * go through Find, which treats a missing key and a null alike, so each of them adds only its own
 * type check and empty value.
 */
#include "board/model/JsonFields.h"

#include <climits>

namespace kestova::json_fields {
namespace {
// Path "grids[3]" and key "tags" give "grids[3].tags"; at the root the key stands alone.
std::string Join(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}
}  // namespace

const nlohmann::json* Find(const nlohmann::json& object, const char* key, const std::string& path) {
    // The library's find reports nothing found on a non-object, so without this test a list in
    // place of a record would read as a record with no fields.
    if (!object.is_object())
        throw FieldError((path.empty() ? std::string("the file") : path) + " is not an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& path) {
    const nlohmann::json* value = Find(object, key, path);
    if (!value) return {};
    if (!value->is_string()) throw FieldError(Join(path, key) + " is not a text");
    return value->get<std::string>();
}

int Int32(const nlohmann::json& object, const char* key, const std::string& path) {
    const nlohmann::json* value = Find(object, key, path);
    if (!value) return 0;
    // Large unsigned values need their own test: 18446744073709551615 read as a signed long long
    // would become -1 and pass the range check below.
    if (value->is_number_unsigned()) {
        if (value->get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX))
            throw FieldError(Join(path, key) + " is out of range");
        return static_cast<int>(value->get<unsigned long long>());
    }
    // A number written as 3.0 is stored as floating point, so it is refused just like 3.5.
    if (!value->is_number_integer()) throw FieldError(Join(path, key) + " is not a whole number");
    long long v = value->get<long long>();
    if (v < INT_MIN || v > INT_MAX) throw FieldError(Join(path, key) + " is out of range");
    return static_cast<int>(v);
}

float Float(const nlohmann::json& object, const char* key, const std::string& path) {
    const nlohmann::json* value = Find(object, key, path);
    if (!value) return 0;
    if (!value->is_number()) throw FieldError(Join(path, key) + " is not a number");
    return value->get<float>();
}

bool Flag(const nlohmann::json& object, const char* key, const std::string& path) {
    const nlohmann::json* value = Find(object, key, path);
    if (!value) return false;
    if (!value->is_boolean()) throw FieldError(Join(path, key) + " is not true or false");
    return value->get<bool>();
}

std::vector<std::string> TextList(const nlohmann::json& object, const char* key, const std::string& path) {
    std::vector<std::string> out;
    ForEach(object, key, path, [&](const nlohmann::json& item, const std::string& itemPath) {
        if (item.is_null()) {
            // A null entry becomes an empty text, so the entries after it keep their positions.
            out.emplace_back();
        } else if (item.is_string()) {
            out.push_back(item.get<std::string>());
        } else {
            throw FieldError(itemPath + " is not a text");
        }
    });
    return out;
}

}  // namespace kestova::json_fields
