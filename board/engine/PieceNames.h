// Piece object names as the goals and the hint compare them.
#pragma once

#include <string>
#include <string_view>

namespace kestova {

// The name without any "(Clone)" the template copies added.
inline std::string WithoutClone(std::string name) {
    static constexpr std::string_view kClone = "(Clone)";
    for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
        name.erase(at, kClone.size());
    return name;
}

}  // namespace kestova
