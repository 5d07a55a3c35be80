#include "engine/core/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// nlohmann's lexer keeps every byte of a token and its line and column as it goes, for its error
// messages; pretty-printed content is mostly spaces and short strings, so that is most of its time.
// This one only looks at each byte once and leaves errors to the library.
struct Reader {
    const char* p;
    const char* end;
    int depthLeft;

    void SkipSpace() {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }

    bool Take(char c) {
        if (p == end || *p != c) return false;
        ++p;
        return true;
    }

    bool Value(json& out) {
        if (p == end) return false;
        switch (*p) {
            case '{':
            case '[': {
                if (depthLeft == 0) return false;
                --depthLeft;
                const bool read = *p++ == '{' ? Object(out) : Array(out);
                ++depthLeft;
                return read;
            }
            case '"': {
                ++p;
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!Literal("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Literal("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Literal("null")) return false;
                out = nullptr;
                return true;
            default:
                return Number(out);
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word)
            return false;
        p += word.size();
        return true;
    }

    bool Object(json& out) {
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        SkipSpace();
        if (Take('}')) return true;
        for (;;) {
            if (!Take('"')) return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (!Take(':')) return false;
            SkipSpace();
            // A repeated key keeps its place and takes the later value, as the library's parser does.
            if (!Value(members[std::move(key)])) return false;
            SkipSpace();
            if (Take('}')) return true;
            if (!Take(',')) return false;
            SkipSpace();
        }
    }

    bool Array(json& out) {
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        SkipSpace();
        if (Take(']')) return true;
        for (;;) {
            if (!Value(items.emplace_back())) return false;
            SkipSpace();
            if (Take(']')) return true;
            if (!Take(',')) return false;
            SkipSpace();
        }
    }

    // After the opening quote; the runs between escapes are copied whole.
    bool String(std::string& out) {
        const char* run = p;
        while (p != end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out.append(run, p);
                ++p;
                return true;
            }
            if (c < 0x20 || c >= 0x80)
                return false;  // control bytes are malformed; UTF-8 is left to the library
            if (c != '\\') {
                ++p;
                continue;
            }
            out.append(run, p);
            if (++p == end) return false;
            switch (*p) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;  // \u and anything else
            }
            run = ++p;
        }
        return false;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool Digits() {
        if (p == end || !IsDigit(*p)) return false;
        while (p != end && IsDigit(*p)) ++p;
        return true;
    }

    // The library keeps a whole number without sign as unsigned and one with a minus as signed, and reads
    // one too large for either, or one with a fraction or exponent, as a double.
    bool Number(json& out) {
        const char* start = p;
        const bool negative = Take('-');
        if (p == end) return false;
        if (*p == '0') {
            ++p;
        } else if (!Digits()) {
            return false;
        }
        bool whole = true;
        if (Take('.')) {
            if (!Digits()) return false;
            whole = false;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (!Digits()) return false;
            whole = false;
        }
        if (whole) {
            std::uint64_t magnitude = 0;
            bool fits = true;
            for (const char* d = start + (negative ? 1 : 0); d != p && fits; ++d) {
                fits = !__builtin_mul_overflow(magnitude, 10u, &magnitude) &&
                       !__builtin_add_overflow(magnitude, static_cast<std::uint64_t>(*d - '0'), &magnitude);
            }
            constexpr std::uint64_t kLowest = std::uint64_t{1} << 63;  // the magnitude of INT64_MIN
            if (fits && !negative) {
                out = static_cast<json::number_unsigned_t>(magnitude);
                return true;
            }
            if (fits && magnitude <= kLowest) {
                out = magnitude == kLowest ? INT64_MIN : -static_cast<json::number_integer_t>(magnitude);
                return true;
            }
        }
        // Correctly rounded, as strtod is, and in no locale. Out of range is left to the library.
        double value = 0;
        const auto [last, error] = std::from_chars(start, p, value);
        if (error != std::errc() || last != p || !std::isfinite(value)) return false;
        out = value;
        return true;
    }
};

}  // namespace

bool ReadPlainJson(std::string_view text, int maxDepth, json& out) {
    Reader reader{text.data(), text.data() + text.size(), maxDepth};
    reader.SkipSpace();
    if (!reader.Value(out)) return false;
    reader.SkipSpace();
    return reader.p == reader.end;
}

}  // namespace engine
