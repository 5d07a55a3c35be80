// A text key with a whole number, written as "key_number".
#pragma once

#include <string>
#include <string_view>

namespace kestova {

class DataInt {
public:
    std::string key;
    int number = 0;

    DataInt() = default;
    DataInt(std::string k, int n) : key(std::move(k)), number(n) {}
    // Reads "key_number"; pieces after the second are ignored.
    explicit DataInt(std::string_view text);

    std::string ToJson() const;
};

}  // namespace kestova
