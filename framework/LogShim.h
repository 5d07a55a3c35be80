// Temporary stand-in for the engine log until engine/core lands.
#pragma once

#include <cstdio>
#include <string>

namespace engine {
inline void LogInfo(const std::string& s) {
    std::fprintf(stderr, "[info] %s\n", s.c_str());
}
inline void LogWarning(const std::string& s) {
    std::fprintf(stderr, "[warning] %s\n", s.c_str());
}
inline void LogError(const std::string& s) {
    std::fprintf(stderr, "[error] %s\n", s.c_str());
}
}  // namespace engine
