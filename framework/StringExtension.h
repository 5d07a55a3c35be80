// Base64 text forms of UTF-8 text, used by the key-value wrapper and persisted records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestova {

class StringExtension {
public:
    // Standard alphabet with padding; "" for "".
    static std::string TOBase64(std::string_view content);
    // "" for ""; text that is not Base64 gives nullopt. Bytes that are not valid
    // UTF-8 come back as U+FFFD.
    static std::optional<std::string> FromBase64(std::string_view content);
    // Replaces every byte sequence that is not valid UTF-8 by U+FFFD.
    static std::string SanitizeUtf8(std::string_view bytes);
};

}  // namespace kestova
