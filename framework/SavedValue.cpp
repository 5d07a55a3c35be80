/*
 * Reads, normalises and writes the JSON values of a saved game. Readers do not fail on a value of
 * the wrong kind: they log a warning, stay silent for null, and return a fallback that depends on
 * the type. Numbers are handled as doubles throughout. Normalising and writing walk nested values
 * with explicit stacks, so depth is limited by memory and not by the call stack.
 */
#include "framework/SavedValue.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/DateTimeExtensions.h"

namespace kestova {

namespace {
const char* KindName(const Json& v) {
    return v.type_name();
}

void WrongKind(const Json& v, const char* wanted) {
    if (v.is_null()) return;  // a stored null is an ordinary "no value"
    engine::LogWarning(std::string("Saved game: a ") + KindName(v) + " value read as " + wanted);
}
}  // namespace

// A stored 3.0 gives 3, while 3.5 or 3000000000 is logged and gives 0.
int SavedValue::ToInt(const Json& v) {
    if (!v.is_number()) {
        WrongKind(v, "an integer");
        return 0;
    }
    const double d = v.get<double>();
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
        return static_cast<int>(d);
    engine::LogWarning("Saved game: number " + FormatNumber(d) + " read as an integer gives 0");
    return 0;
}

bool SavedValue::ToBool(const Json& v) {
    if (!v.is_boolean()) WrongKind(v, "a boolean");
    return v.is_boolean() && v.get<bool>();
}

double SavedValue::ToDouble(const Json& v) {
    if (v.is_number()) return v.get<double>();
    WrongKind(v, "a number");
    // NaN keeps a missing number apart from a stored 0. It compares unequal even to itself, so
    // callers need std::isnan.
    return std::numeric_limits<double>::quiet_NaN();
}

std::optional<std::string> SavedValue::ToText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    WrongKind(v, "a text");
    return std::nullopt;
}

// More lenient than ToText: true becomes "true" and 5 becomes "5", where ToText would warn and
// return nothing.
std::optional<std::string> SavedValue::AsText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "true" : "false");
    if (v.is_number()) return FormatNumber(v.get<double>());
    WrongKind(v, "a text");
    return std::nullopt;
}

// The result points into `v`, so it must not be used after `v` is changed or destroyed. ToArray
// follows the same rule.
const Json* SavedValue::ToObject(const Json& v) {
    if (v.is_object()) return &v;
    WrongKind(v, "an object");
    return nullptr;
}

const Json* SavedValue::ToArray(const Json& v) {
    if (v.is_array()) return &v;
    WrongKind(v, "an array");
    return nullptr;
}

Json SavedValue::Date(const std::optional<engine::DateTime>& date, const engine::Clock& clock) {
    if (!date) return Json(nullptr);
    return Json(DateTimeExtensions::ToRoundTrip(*date, clock));
}

engine::DateTime SavedValue::ToDate(const Json& v, const engine::Clock& clock) {
    if (v.is_string()) {
        // Unparsable text and other kinds both end in the default DateTime below.
        if (auto d = DateTimeExtensions::ParseRoundTrip(v.get<std::string>(), clock)) return *d;
        engine::LogWarning("Saved game: \"" + v.get<std::string>() +
                           "\" is not a date; read as the minimum date");
    } else {
        WrongKind(v, "a date");
    }
    return engine::DateTime{};
}

Json SavedValue::Number(double d) {
    if (!std::isfinite(d)) {
        engine::LogError("Saved game: refusing to store a number that is not finite; stored null instead");
        return Json(nullptr);
    }
    return Json(d);
}

std::string SavedValue::FormatNumber(double d) {
    // Keeps 15 significant digits and drops trailing zeros: 5.0 gives "5", 0.1 gives "0.1" and
    // 1e20 gives "1E+20". Whole numbers of up to 15 digits come out exactly.
    char buf[40];
    std::snprintf(buf, sizeof(buf), "%.15G", d);
    return buf;
}

void SavedValue::Normalise(Json& v) {
    // A work list rather than recursion: values handed in may be nested arbitrarily deep.
    std::vector<Json*> pending{&v};
    while (!pending.empty()) {
        Json& value = *pending.back();
        pending.pop_back();
        // Turns integers into doubles, so equal numbers are also stored as the same kind.
        if (value.is_number_integer() || value.is_number_unsigned()) {
            value = Json(value.get<double>());
        } else if (value.is_number_float()) {
            if (!std::isfinite(value.get<double>())) value = Number(value.get<double>());
        } else if (value.is_object() || value.is_array()) {
            // The pointers stay valid because the loop overwrites only scalars and never resizes a
            // container.
            for (auto& child : value) pending.push_back(&child);
        }
    }
}

namespace {
// A scalar is written at once; an object or array opens and is written by the caller's loop.
bool WriteScalarOrOpen(const Json& v, std::string& out) {
    switch (v.type()) {
        case Json::value_t::object:
            out += '{';
            return true;
        case Json::value_t::array:
            out += '[';
            return true;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: {
            const double d = v.get<double>();
            if (!std::isfinite(d)) {
                engine::LogError("Saved game: a number that is not finite was written as null");
                out += "null";
            } else {
                out += SavedValue::FormatNumber(d);
            }
            return false;
        }
        default:
            // Invalid UTF-8 is written as the replacement character; the default handler would
            // throw.
            out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
            return false;
    }
}

// A stack of open containers rather than recursion, so no value held in memory is too deep to write.
void WriteTo(const Json& root, std::string& out) {
    // A container being written and its next child. Both refer into `root`, which must stay
    // unchanged meanwhile.
    struct Open {
        const Json* value;
        Json::const_iterator next;
    };
    std::vector<Open> open;
    if (WriteScalarOrOpen(root, out)) open.push_back({&root, root.cbegin()});
    while (!open.empty()) {
        Open& top = open.back();
        // For {"a":[1,2]} the array's frame ends first and writes ']', then the object's frame
        // resumes, finds no more children and writes '}'.
        if (top.next == top.value->cend()) {
            out += top.value->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next != top.value->cbegin()) out += ',';
        // Advances before the child is pushed, so this frame resumes at the following one.
        const auto it = top.next++;
        if (top.value->is_object()) {
            // Dumping the key as a JSON string adds the quotes and escapes.
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ':';
        }
        if (WriteScalarOrOpen(*it, out)) open.push_back({&*it, it->cbegin()});  // `top` may move here
    }
}
}  // namespace

std::string SavedValue::Write(const Json& v) {
    std::string out;
    WriteTo(v, out);
    return out;
}

}  // namespace kestova
