#include "engine/core/JsonLimits.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Far above what the shipped content and play write; engine/README.md gives the reasons.
constexpr std::array<std::pair<JsonKind, JsonLimit>, 7> kLimits{{
    {JsonKind::LevelFile, {"level file", 4 * kMiB, 16}},
    {JsonKind::Template, {"template", 4 * kMiB, 256}},
    {JsonKind::Table, {"table", 8 * kMiB, 32}},
    {JsonKind::Configuration, {"configuration", 4 * kMiB, 32}},
    {JsonKind::Localization, {"localization table", 4 * kMiB, 8}},
    // Above the back-end's 8 MB request limit, so a copy too large to upload still loads.
    {JsonKind::SavedGame, {"saved game", 16 * kMiB, 128}},
    {JsonKind::BackendReply, {"back-end reply", 4 * kMiB, 32}},
}};

// The parser's own errors are exceptions of this family, so throwing callers catch refusals too.
class BoundsError : public nlohmann::json::exception {
public:
    explicit BoundsError(const std::string& what) : exception(0, what.c_str()) {}
};

template <class JsonT>
JsonT Parse(JsonKind kind, std::string_view text, JsonCheck* check) {
    JsonCheck result = CheckJsonBounds(kind, text);
    JsonT value(nlohmann::detail::value_t::discarded);
    if (result.ok()) {
        try {
            value = JsonT::parse(text.begin(), text.end());
        } catch (const nlohmann::json::exception& e) {
            result.refusal = JsonRefusal::Malformed;
            result.reason = std::string("not valid JSON: ") + e.what();
        }
    }
    if (check) *check = std::move(result);
    return value;
}

}  // namespace

const JsonLimit& LimitOf(JsonKind kind) {
    for (const auto& [k, limit] : kLimits) {
        if (k == kind) return limit;
    }
    return kLimits.front().second;
}

JsonCheck CheckJsonBounds(JsonKind kind, std::string_view text) {
    const JsonLimit& limit = LimitOf(kind);
    JsonCheck check;
    if (text.size() > limit.maxBytes) {
        check.refusal = JsonRefusal::TooLarge;
        check.reason = std::to_string(text.size()) + " bytes, more than the " + std::to_string(limit.maxBytes) +
                       " a " + limit.name + " may hold";
        return check;
    }
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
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
    const JsonCheck check = CheckJsonBounds(kind, text);
    if (!check.ok()) throw BoundsError(check.reason);
    return nlohmann::json::parse(text.begin(), text.end());
}

}  // namespace engine
