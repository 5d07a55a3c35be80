/*
 * Holds JSON text to the size and depth bounds of its kind and parses what passes. Unordered JSON
 * goes to a quick reader first; whatever that turns down takes the slower path of a bounds scan
 * followed by the library's parser, which also supplies the reason for a refusal. Ordered JSON
 * takes only the slower path. Refusals come back as a discarded value with a JsonCheck, or as an
 * exception from the throwing variant.
 */
#include "engine/core/JsonLimits.h"

#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"

namespace engine {

namespace {

// The parser's own errors are exceptions of this family, so throwing callers catch refusals too.
class BoundsError : public nlohmann::json::exception {
public:
    explicit BoundsError(const std::string& what) : exception(0, what.c_str()) {}
};

// Most text is the game's own and well-formed: read in one pass that keeps the depth bound itself. The
// bounds scan and the library take the rest, and word what they refuse.
bool ReadQuickly(JsonKind kind, std::string_view text, nlohmann::json& out) {
    return CheckJsonSize(kind, text.size()).ok() && ReadPlainJson(text, LimitOf(kind).maxDepth, out);
}

template <class JsonT>
JsonT Parse(JsonKind kind, std::string_view text, JsonCheck* check) {
    JsonT value(nlohmann::detail::value_t::discarded);
    if constexpr (std::is_same_v<JsonT, nlohmann::json>) {
        if (ReadQuickly(kind, text, value)) {
            if (check) *check = JsonCheck{.at = text.size()};
            return value;
        }
        value = JsonT(nlohmann::detail::value_t::discarded);  // not what the reader left half-built
    }
    JsonCheck result = CheckJsonBounds(kind, text);
    if (result.ok()) {
        try {
            value = JsonT::parse(text.begin(), text.end());
        } catch (const nlohmann::json::exception& e) {
            // The assignment never happened, so `value` is still discarded. `at` keeps the text's
            // length from the scan, not the position of the error.
            result.refusal = JsonRefusal::Malformed;
            result.reason = std::string("not valid JSON: ") + e.what();
        }
    }
    if (check) *check = std::move(result);
    return value;
}

}  // namespace

JsonCheck CheckJsonSize(JsonKind kind, std::size_t size) {
    const JsonLimit limit = LimitOf(kind);
    JsonCheck check;
    // A text of exactly the limit passes: a level file may have 4194304 bytes, but not 4194305.
    if (size > limit.maxBytes) {
        check.refusal = JsonRefusal::TooLarge;
        check.reason = std::to_string(size) + " bytes, more than the " + std::to_string(limit.maxBytes) + " a " +
                       limit.name + " may hold";
    }
    return check;
}

JsonCheck CheckJsonBounds(JsonKind kind, std::string_view text) {
    const JsonLimit limit = LimitOf(kind);
    JsonCheck check = CheckJsonSize(kind, text.size());
    if (!check.ok()) return check;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped byte, so \" doesn't end the string. Brackets inside
                // strings aren't counted: {"a":"[["} only reaches depth 1.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With a limit of 8, the ninth bracket open at once is refused.
                if (++depth > limit.maxDepth) {
                    check.refusal = JsonRefusal::TooDeep;
                    check.at = i;
                    check.reason = "nested more than " + std::to_string(limit.maxDepth) + " deep at byte " +
                                   std::to_string(i) + ", deeper than a " + limit.name + " may be";
                    return check;
                }
                break;
            case ']':
            case '}':
                // Stray closing brackets are left for the parser to refuse. A count below zero
                // would let later nesting go deeper than the bound.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    check.at = text.size();
    return check;
}

nlohmann::json ParseBounded(JsonKind kind, std::string_view text, JsonCheck* check) {
    return Parse<nlohmann::json>(kind, text, check);
}

nlohmann::ordered_json ParseBoundedOrdered(JsonKind kind, std::string_view text, JsonCheck* check) {
    return Parse<nlohmann::ordered_json>(kind, text, check);
}

nlohmann::json ParseBoundedOrThrow(JsonKind kind, std::string_view text) {
    if (nlohmann::json value; ReadQuickly(kind, text, value)) return value;
    const JsonCheck check = CheckJsonBounds(kind, text);
    if (!check.ok()) throw BoundsError(check.reason);
    // Malformed text throws the library's own error from here.
    return nlohmann::json::parse(text.begin(), text.end());
}

}  // namespace engine
