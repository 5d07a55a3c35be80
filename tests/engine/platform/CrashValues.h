// The values the crash writer stores for one generation, shared by the writer and the test that checks them.
#pragma once

#include <string>

// Long values so a torn page would show; every entry names its generation.
inline std::string CrashValue(const std::string& key, long generation) {
    std::string value = key + ":" + std::to_string(generation) + ":";
    while (value.size() < 3000) value += std::to_string(generation * 7919 + static_cast<long>(value.size()));
    return value;
}
