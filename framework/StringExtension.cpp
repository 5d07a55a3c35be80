/*
 * Encodes bytes as padded Base64 and decodes them again, with a UTF-8 pass over the decoded bytes.
 * Encoding packs three bytes into one 24-bit number and cuts it into four characters; decoding
 * reverses this and gives up on the whole text at the first character that does not fit. The UTF-8
 * pass copies valid sequences unchanged, so text survives the round trip but arbitrary binary data
 * may not.
 */
#include "framework/StringExtension.h"

#include <array>
#include <cstdint>

namespace kestova {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
}  // namespace

std::string StringExtension::TOBase64(std::string_view content) {
    std::string out;
    // Each started group of three bytes needs four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((content.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < content.size(); i += 3) {
        // char may be signed, so each byte goes through uint8_t; a negative value would spill ones
        // into its neighbours' bits.
        const uint32_t n =
            (uint8_t(content[i]) << 16) | (uint8_t(content[i + 1]) << 8) | uint8_t(content[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = content.size() - i;
    if (rest == 1) {
        // One leftover byte fills two characters, the second ending in four zero bits: "A" (65)
        // becomes "QQ==".
        const uint32_t n = uint8_t(content[i]) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t n = (uint8_t(content[i]) << 16) | (uint8_t(content[i + 1]) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> StringExtension::FromBase64(std::string_view content) {
    if (content.empty()) return std::string();
    if (content.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(content.size() / 4 * 3);
    for (std::size_t i = 0; i < content.size(); i += 4) {
        std::array<int, 4> v{};
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = content[i + k];
            if (c == '=') {
                // Padding only in the last group, only at its end.
                if (i + 4 != content.size() || k < 2) return std::nullopt;
                ++pad;
                v[k] = 0;
            } else {
                // A normal character after '=' is refused, as in "QQ=A".
                if (pad > 0) return std::nullopt;
                v[k] = DecodeChar(c);
                if (v[k] < 0) return std::nullopt;
            }
        }
        // Padding counts as zero bits here, and pad then decides how many of the three bytes are
        // real: "QUI=" has the values 16, 20, 8, 0 and gives "AB".
        const uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        bytes += static_cast<char>((n >> 16) & 0xFF);
        if (pad < 2) bytes += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) bytes += static_cast<char>(n & 0xFF);
    }
    return SanitizeUtf8(bytes);
}

std::string StringExtension::SanitizeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<uint8_t>(s[i]);
        int len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before its missing bytes are read.
        bool ok = i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if (ok) {
            // Smallest value for each sequence length, indexed by len: C0 80 decodes to 0, below
            // 0x80, and is refused.
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
        }
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += kReplacement;
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // kept. The cut-off pair E2 82 gives two replacements.
            ++i;
        }
    }
    return out;
}

}  // namespace kestova
