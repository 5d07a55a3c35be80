// Records as JSON objects keyed by property name, for reading captured traffic and writing test input.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Json {

using JsonValue = nlohmann::ordered_json;

template <class T>
JsonValue ToJson(const T& value);

namespace Detail {

template <class T>
JsonValue ElementToJson(const T& element) {
    if constexpr (std::is_same_v<T, std::string>) {
        return JsonValue(element);
    } else {
        return ToJson(element);
    }
}

template <class T>
void PutField(JsonValue& object, std::string_view name, const T& member) {
    if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                  std::is_same_v<T, bool>) {
        object[std::string(name)] = member;
    } else if constexpr (std::is_same_v<T, std::optional<std::int32_t>> ||
                         std::is_same_v<T, NullableString>) {
        if (member) object[std::string(name)] = *member;
    } else if constexpr (requires { typename T::value_type::value_type; } &&
                         !Shared::IsProtoList<typename T::value_type>::value) {
        if (!member) return;
        JsonValue array = JsonValue::array();
        for (const auto& element : *member) array.push_back(element ? ElementToJson(*element) : JsonValue());
        object[std::string(name)] = std::move(array);
    } else {
        if (member) object[std::string(name)] = ToJson(*member);
    }
}

// Reading: each routine returns false and sets error when the JSON does not fit the field.
class Reader {
public:
    explicit Reader(std::string& error) : error_(error) {}

    template <class T>
    bool ReadRecord(const JsonValue& json, T& record, const std::string& path);

private:
    bool Fail(const std::string& path, std::string_view what) {
        error_ = path + ": " + std::string(what);
        return false;
    }

    template <class I>
    bool ReadInteger(const JsonValue& json, I& value, const std::string& path) {
        if (!json.is_number_integer()) return Fail(path, "expected an integer");
        if (json.is_number_unsigned()) {
            auto raw = json.get<std::uint64_t>();
            if (raw > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                return Fail(path, "out of range");
            value = static_cast<I>(raw);
            return true;
        }
        auto raw = json.get<std::int64_t>();
        if (raw < std::numeric_limits<I>::min() || raw > std::numeric_limits<I>::max()) {
            return Fail(path, "out of range");
        }
        value = static_cast<I>(raw);
        return true;
    }

    template <class E>
    bool ReadElement(const JsonValue& json, E& element, const std::string& path) {
        if constexpr (std::is_same_v<E, std::string>) {
            if (!json.is_string()) return Fail(path, "expected a string");
            element = json.get<std::string>();
            return true;
        } else {
            return ReadRecord(json, element, path);
        }
    }

    template <class T>
    bool ReadField(const JsonValue& json, T& member, const std::string& path) {
        if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
            return ReadInteger(json, member, path);
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!json.is_boolean()) return Fail(path, "expected true or false");
            member = json.get<bool>();
            return true;
        } else {
            // Every other kind may be null.
            if (json.is_null()) {
                member.reset();
                return true;
            }
            using Inner = typename T::value_type;
            if constexpr (std::is_same_v<Inner, std::int32_t>) {
                std::int32_t value = 0;
                if (!ReadInteger(json, value, path)) return false;
                member = value;
                return true;
            } else if constexpr (std::is_same_v<Inner, std::string>) {
                if (!json.is_string()) return Fail(path, "expected a string");
                member = json.get<std::string>();
                return true;
            } else if constexpr (requires { typename Inner::value_type; } &&
                                 !Shared::IsProtoList<Inner>::value) {
                if (!json.is_array()) return Fail(path, "expected an array");
                Inner array;
                for (std::size_t i = 0; i < json.size(); ++i) {
                    if (json[i].is_null()) {
                        array.emplace_back();
                        continue;
                    }
                    typename Inner::value_type::value_type element{};
                    if (!ReadElement(json[i], element, path + "[" + std::to_string(i) + "]")) return false;
                    array.emplace_back(std::move(element));
                }
                member = std::move(array);
                return true;
            } else {
                Inner nested{};
                if (!ReadRecord(json, nested, path)) return false;
                member = std::move(nested);
                return true;
            }
        }
    }

    template <class E>
    bool ReadList(const JsonValue& json, Shared::ProtoList<E>& list, const std::string& path);

    std::string& error_;
};

template <class E>
bool Reader::ReadList(const JsonValue& json, Shared::ProtoList<E>& list, const std::string& path) {
    for (const auto& item : json.items()) {
        const std::string key = item.key();
        const JsonValue& value = item.value();
        std::string at = path + "." + key;
        if (!value.is_array()) return Fail(at, "expected an array");
        if (key == "InternalData") {
            for (std::size_t i = 0; i < value.size(); ++i) {
                E element{};
                if (!ReadElement(value[i], element, at + "[" + std::to_string(i) + "]")) return false;
                list.InternalData.push_back(std::move(element));
            }
        } else if (key == "InternalNull") {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_boolean())
                    return Fail(at + "[" + std::to_string(i) + "]", "expected true or false");
                list.InternalNull.push_back(value[i].get<bool>());
            }
        } else {
            return Fail(at, "unknown field");
        }
    }
    return true;
}

template <class T>
bool Reader::ReadRecord(const JsonValue& json, T& record, const std::string& path) {
    if (!json.is_object()) return Fail(path, "expected an object");
    if constexpr (Shared::IsProtoList<T>::value) {
        return ReadList(json, record, path);
    } else {
        for (const auto& item : json.items()) {
            const std::string key = item.key();
            const JsonValue& value = item.value();
            bool known = false;
            bool ok = true;
            T::Fields(record, [&](int, std::string_view name, auto& member) {
                if (known || name != key) return;
                known = true;
                ok = ReadField(value, member, path + "." + key);
            });
            if (!known) return Fail(path + "." + key, "unknown field");
            if (!ok) return false;
        }
        return true;
    }
}

}  // namespace Detail

// Unset fields are left out; integers and booleans always appear; a list wrapper is an object with its two
// arrays.
template <class T>
JsonValue ToJson(const T& value) {
    JsonValue object = JsonValue::object();
    if constexpr (Shared::IsProtoList<T>::value) {
        JsonValue data = JsonValue::array();
        for (const auto& element : value.InternalData) data.push_back(Detail::ElementToJson(element));
        JsonValue flags = JsonValue::array();
        for (bool flag : value.InternalNull) flags.push_back(flag);
        object["InternalData"] = std::move(data);
        object["InternalNull"] = std::move(flags);
    } else {
        T::Fields(value, [&object](int, std::string_view name, const auto& member) {
            Detail::PutField(object, name, member);
        });
    }
    return object;
}

// Builds a record from JSON; unknown keys and values of the wrong kind are errors. Absent fields stay unset.
template <class T>
std::optional<T> FromJson(const JsonValue& json, std::string& error) {
    T record{};
    Detail::Reader reader(error);
    if (!reader.ReadRecord(json, record, "$")) return std::nullopt;
    return record;
}

}  // namespace Zandrell::ProtoData::Json
