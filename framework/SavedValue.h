// Reads saved-game JSON values as typed values with fixed rules for values of the wrong kind.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Clock.h"

namespace kestova {

using Json = nlohmann::json;

class SavedValue {
public:
    // Whole number in int32 range, else 0 (logged when the value is of another kind).
    static int ToInt(const Json& v);
    // True only for JSON true.
    static bool ToBool(const Json& v);
    // The number, NaN for anything else.
    static double ToDouble(const Json& v);
    // The text of a JSON text; nullopt otherwise.
    static std::optional<std::string> ToText(const Json& v);
    // Text, "true"/"false", or the number in the saved-game number form; nullopt otherwise.
    static std::optional<std::string> AsText(const Json& v);
    // The value when it is an object / array, else nullptr.
    static const Json* ToObject(const Json& v);
    static const Json* ToArray(const Json& v);

    // Round-trip date text; an absent date is null.
    static Json Date(const std::optional<engine::DateTime>& date, const engine::Clock& clock);
    // A text that reads as a date (offsets and "Z" turned into local time), else the minimum date.
    static engine::DateTime ToDate(const Json& v, const engine::Clock& clock);

    // A JSON number from any arithmetic value; NaN and infinities become null (logged),
    // so the saved game can always be written.
    static Json Number(double d);

    // Compact JSON; numbers with at most 15 significant digits. Non-finite numbers are
    // written as null (logged) rather than failing the write.
    static std::string Write(const Json& v);
    // The number form used by Write.
    static std::string FormatNumber(double d);

    // Turns every integer into a double and every non-finite number into null, in place.
    static void Normalise(Json& v);
};

}  // namespace kestova
