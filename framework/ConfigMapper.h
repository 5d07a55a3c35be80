// Maps configuration records to and from JSON: absent keys keep the empty value, unknown keys are ignored,
// and a value of the wrong type is logged with the record's name and keeps the default.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace kestova {

// Drives both directions of JSON mapping through a record's own `Map`, which calls the visitor it
// is given once per key and field. ConfigReader's call operator looks the key up and picks a
// `Read` overload by field type; ConfigWriter's stores the field under the key. Nested records,
// pointers and lists recurse, and the reader extends its source text on the way down so a log line
// names the exact place. The free functions at the end start from an asset or from bounded text.
// ConfigReader is declared early because the concept below names it.
class ConfigReader;
class ConfigWriter;

// A record lists its fields once, in `Map`, for reading and for writing.
template <class T>
concept ConfigRecord = requires(T& record, ConfigReader& reader) {
    record.Map(reader);
};

class ConfigReader {
public:
    // Holds a reference to the JSON, so the value must outlive the reader; the source text is only
    // for log messages.
    ConfigReader(const nlohmann::json& object, std::string source)
        : object_(object), source_(std::move(source)) {}

    template <class T>
    void operator()(const char* key, T& field) {
        auto it = object_.find(key);
        // Null counts as absent. The field keeps what it held before the call, so filling a used
        // record merges into it and does not reset it.
        if (it == object_.end() || it->is_null()) return;
        // A `Read` that returns false has left the field untouched, which is what makes the logged
        // "using the default" true.
        if (!Read(*it, field, key)) Wrong(key);
    }

    // Fills `record` from `value`; false (logged) when the value is not an object.
    template <class T>
    static bool Fill(const nlohmann::json& value, T& record, const std::string& source) {
        // The result tells only whether the value was an object: a record with some wrongly typed
        // fields is logged field by field and still returns true.
        if (!value.is_object()) {
            engine::LogError(source + ": expected a JSON object; using defaults");
            return false;
        }
        ConfigReader reader(value, source);
        record.Map(reader);
        return true;
    }

private:
    void Wrong(const std::string& key) const {
        engine::LogError(source_ + ": '" + key + "' has a value of the wrong type; using the default");
    }

    static bool Read(const nlohmann::json& j, bool& out, const std::string&) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static bool Read(const nlohmann::json& j, std::string& out, const std::string&) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) static bool Read(const nlohmann::json& j,
                                                                                 T& out, const std::string&) {
        if (!j.is_number()) return false;
        const double v = j.get<double>();
        // Integers are compared as integers, since a double cannot hold every 64-bit value
        // exactly; `v` serves only numbers written with a fraction or exponent.
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                const auto u = j.get<uint64_t>();
                // For a 32-bit field 2147483647 is taken and 2147483648 is refused instead of
                // wrapping to a negative number.
                if (u > uint64_t(std::numeric_limits<T>::max())) return false;
                out = T(u);
                return true;
            }
            const auto s = j.get<int64_t>();
            // The `s > 0` test comes before the unsigned cast, which would turn -1 into a huge
            // value and refuse it. An unsigned field has minimum 0, so negatives fail the first
            // test.
            if (s < int64_t(std::numeric_limits<T>::min()) ||
                (s > 0 && uint64_t(s) > uint64_t(std::numeric_limits<T>::max())))
                return false;
            out = T(s);
            return true;
        }
        // 3.0 is accepted as 3, while 3.5 is refused and not rounded.
        if (v != std::floor(v) || v < double(std::numeric_limits<T>::min()) ||
            v > double(std::numeric_limits<T>::max()))
            return false;
        out = T(v);
        return true;
    }
    template <class T>
    requires std::is_floating_point_v<T>
    static bool Read(const nlohmann::json& j, T& out, const std::string&) {
        if (!j.is_number()) return false;
        out = j.get<T>();
        return true;
    }
    static bool Read(const nlohmann::json& j, engine::Vec3& out, const std::string&) {
        if (!j.is_object()) return false;
        // Works on a copy that starts from the current vector: {"x": 2} over (0, 1, 0) gives (2,
        // 1, 0), and one bad axis discards the whole change.
        engine::Vec3 v = out;
        for (auto [key, slot] : {std::pair{"x", &v.x}, std::pair{"y", &v.y}, std::pair{"z", &v.z}}) {
            auto it = j.find(key);
            if (it == j.end() || it->is_null()) continue;
            if (!it->is_number()) return false;
            *slot = it->get<float>();
        }
        out = v;
        return true;
    }
    template <ConfigRecord T>
    bool Read(const nlohmann::json& j, T& out, const std::string& key) {
        if (!j.is_object()) return false;
        // The dotted source builds up with depth, for example "store.Packages[2].Package" when a
        // title inside that package is wrong.
        ConfigReader nested(j, source_ + "." + key);
        out.Map(nested);
        return true;
    }
    template <ConfigRecord T>
    bool Read(const nlohmann::json& j, std::shared_ptr<T>& out, const std::string& key) {
        // Fills a new object and then swaps the pointer, so other holders of the old object see no
        // change.
        auto made = std::make_shared<T>();
        if (!Read(j, *made, key)) return false;
        out = std::move(made);
        return true;
    }
    template <class T>
    bool Read(const nlohmann::json& j, std::vector<T>& out, const std::string& key) {
        if (!j.is_array()) return false;
        // The list replaces the old one whole, so an empty array clears it.
        std::vector<T> items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            const std::string at = key + "[" + std::to_string(i) + "]";
            // A null or unreadable element stays in place as a default item, which keeps later
            // indexes right: [1, "a", 3] read as integers gives 1, 0, 3.
            if (!j[i].is_null() && !Read(j[i], item, at)) Wrong(at);
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }

    const nlohmann::json& object_;
    std::string source_;
};

class ConfigWriter {
public:
    // The ordered type keeps insertion order, so keys come out in the order `Map` lists them.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();

    template <class T>
    void operator()(const char* key, T& field) {
        out[key] = Write(field);
    }

    // Takes a non-const reference because `Map` is not const; the record is only read.
    template <class T>
    static nlohmann::ordered_json ToJson(T& record) {
        ConfigWriter writer;
        record.Map(writer);
        return std::move(writer.out);
    }

private:
    template <class T>
    static nlohmann::ordered_json Write(T& value) {
        if constexpr (ConfigRecord<T>) {
            return ToJson(value);
        } else if constexpr (requires { typename T::element_type; }) {
            // A null pointer becomes JSON null, which the reader skips, so it is null again in a
            // fresh record.
            return value ? Write(*value) : nlohmann::ordered_json(nullptr);
        } else if constexpr (std::is_same_v<T, engine::Vec3>) {
            return {{"x", value.x}, {"y", value.y}, {"z", value.z}};
        } else if constexpr (requires {
                                 value.begin();
                                 typename T::value_type;
                             } &&
                             !std::is_same_v<T, std::string>) {
            // std::string also has begin() and value_type; without its exclusion above, text would
            // be written as an array of character codes.
            auto array = nlohmann::ordered_json::array();
            for (auto& item : value) array.push_back(Write(item));
            return array;
        } else {
            return value;
        }
    }
};

template <class T>
void FillConfigRecord(const engine::ConfigAsset& asset, T& record) {
    ConfigReader::Fill(asset.data(), record, asset.name());
}

// A record from JSON text; nothing (logged with `source`) when the text is not a JSON object.
template <ConfigRecord T>
std::optional<T> TryConfigFromText(const std::string& text, const std::string& source) {
    engine::JsonCheck check;
    auto json = engine::ParseBounded(engine::JsonKind::Configuration, text, &check);
    // The check comes before `json` is used, so text refused by the parser never reaches the
    // record.
    if (!check.ok()) {
        engine::LogError(source + ": " + check.reason + "; using defaults");
        return std::nullopt;
    }
    T record{};
    if (!ConfigReader::Fill(json, record, source)) return std::nullopt;
    return record;
}

// As above, with the defaults in place of nothing.
template <ConfigRecord T>
T ConfigFromText(const std::string& text, const std::string& source) {
    return TryConfigFromText<T>(text, source).value_or(T{});
}

}  // namespace kestova
