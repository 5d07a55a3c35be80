/*
 * Checks a relative name by its text alone, part by part, and joins it to a root only when the
 * check passes.
 */
#include "engine/platform/SafePath.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    for (char c : relative) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return false;
    }
    size_t start = 0;
    // The bound includes the size so that a trailing slash is caught: for "a/" start becomes 2,
    // equal to the size, and the empty last part is refused.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view relative,
                                              std::string_view what) {
    if (!IsSafeRelativePath(relative)) {
        LogError("Refused " + std::string(what) + " \"" + std::string(relative) + "\": it must stay inside " +
                 root.string());
        return std::nullopt;
    }
    return root / std::filesystem::path(std::string(relative));
}

}  // namespace engine
