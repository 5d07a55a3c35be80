/*
 * Holds the JSON work that does not depend on the record type, so the templates in the header need
 * only nlohmann's forward declarations. The write routines fill slots inside a JSON tree, and the
 * Reader routines check the kind of a value before they take it. A failed check stores its path
 * and reason in the shared error string and returns false; the loops pass that false up unchanged,
 * so reading stops at the first failure and that one is reported.
 */
#include "protocol/json/RecordWalk.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Zandrell::ProtoData::Json::Detail {

// An ordered_json object keeps its members in a vector, so adding a member can move the earlier
// ones. Fill the returned slot before adding the next member to the same object.
JsonValue& AddMember(JsonValue& object, std::string_view name) {
    return object[std::string(name)];
}

// The new element starts as null; a later addition to the same array may move it.
JsonValue& AddElement(JsonValue& array) {
    return array.emplace_back();
}

void MakeObject(JsonValue& slot) {
    slot = JsonValue::object();
}

void MakeArray(JsonValue& slot) {
    slot = JsonValue::array();
}

void WriteInteger(JsonValue& slot, std::int64_t value) {
    slot = value;
}

void WriteBool(JsonValue& slot, bool value) {
    slot = value;
}

void WriteString(JsonValue& slot, const std::string& value) {
    slot = value;
}

void WriteFlags(JsonValue& slot, const std::vector<bool>& flags) {
    slot = JsonValue::array();
    for (bool flag : flags) slot.push_back(flag);
}

namespace {

std::string IndexPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

}  // namespace

bool Reader::Fail(const std::string& path, std::string_view what) {
    error_ = path + ": " + std::string(what);
    return false;
}

bool Reader::IsNull(const JsonValue& json) {
    return json.is_null();
}

// The callback has already set the error when it returns Failed, so only Unknown needs a message
// here. The first bad member ends the loop.
bool Reader::ReadMembers(const JsonValue& json, const std::string& path, MemberReader member) {
    if (!json.is_object()) return Fail(path, "expected an object");
    for (const auto& item : json.items()) {
        const std::string key = item.key();
        const std::string at = path + "." + key;
        Outcome outcome = member(key, item.value(), at);
        if (outcome == Outcome::Unknown) return Fail(at, "unknown field");
        if (outcome == Outcome::Failed) return false;
    }
    return true;
}

bool Reader::ReadArray(const JsonValue& json, const std::string& path, ElementReader element) {
    if (!json.is_array()) return Fail(path, "expected an array");
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (!element(json[i], IndexPath(path, i))) return false;
    }
    return true;
}

// The two keys may come in either order, and an absent one leaves its vector as it was. Flags are
// appended, not assigned, so the caller passes an empty vector to get just the flags of the JSON.
bool Reader::ReadListMembers(const JsonValue& json, const std::string& path, std::vector<bool>& flags,
                             ElementReader element) {
    if (!json.is_object()) return Fail(path, "expected an object");
    for (const auto& item : json.items()) {
        const std::string key = item.key();
        const JsonValue& value = item.value();
        std::string at = path + "." + key;
        if (!value.is_array()) return Fail(at, "expected an array");
        if (key == "InternalData") {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!element(value[i], IndexPath(at, i))) return false;
            }
        } else if (key == "InternalNull") {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_boolean()) return Fail(IndexPath(at, i), "expected true or false");
                flags.push_back(value[i].get<bool>());
            }
        } else {
            return Fail(at, "unknown field");
        }
    }
    return true;
}

template <class I>
bool Reader::ReadInteger(const JsonValue& json, I& value, const std::string& path) {
    if (!json.is_number_integer()) return Fail(path, "expected an integer");
    // The parser stores non-negative integers as unsigned. Comparing them as uint64 keeps a value
    // above the int64 maximum from wrapping to a negative one: for int32, 2147483647 is kept and
    // 2147483648 refused.
    if (json.is_number_unsigned()) {
        auto raw = json.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            return Fail(path, "out of range");
        value = static_cast<I>(raw);
        return true;
    }
    auto raw = json.get<std::int64_t>();
    // Negative numbers from the parser arrive here; -2147483649 is refused for int32. For int64
    // the test cannot fail.
    if (raw < std::numeric_limits<I>::min() || raw > std::numeric_limits<I>::max()) {
        return Fail(path, "out of range");
    }
    value = static_cast<I>(raw);
    return true;
}

bool Reader::ReadInt32(const JsonValue& json, std::int32_t& value, const std::string& path) {
    return ReadInteger(json, value, path);
}

bool Reader::ReadInt64(const JsonValue& json, std::int64_t& value, const std::string& path) {
    return ReadInteger(json, value, path);
}

bool Reader::ReadBool(const JsonValue& json, bool& value, const std::string& path) {
    if (!json.is_boolean()) return Fail(path, "expected true or false");
    value = json.get<bool>();
    return true;
}

bool Reader::ReadString(const JsonValue& json, std::string& value, const std::string& path) {
    if (!json.is_string()) return Fail(path, "expected a string");
    value = json.get<std::string>();
    return true;
}

bool Reader::ReadOptionalInt32(const JsonValue& json, std::optional<std::int32_t>& value,
                               const std::string& path) {
    if (json.is_null()) {
        value.reset();
        return true;
    }
    // Reading into a local first leaves the optional untouched when the number is refused.
    std::int32_t read = 0;
    if (!ReadInteger(json, read, path)) return false;
    value = read;
    return true;
}

bool Reader::ReadNullableString(const JsonValue& json, NullableString& value, const std::string& path) {
    if (json.is_null()) {
        value.reset();
        return true;
    }
    std::string read;
    if (!ReadString(json, read, path)) return false;
    value = std::move(read);
    return true;
}

}  // namespace Zandrell::ProtoData::Json::Detail
