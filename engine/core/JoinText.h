// Joins pieces of text into one string, sized once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Appended piece by piece: GCC 12 misreads long + chains of strings as copying out of bounds.
template <class... Pieces>
std::string JoinText(const Pieces&... pieces) {
    const std::string_view views[] = {std::string_view(pieces)...};
    std::size_t size = 0;
    for (std::string_view view : views) size += view.size();
    std::string out;
    out.reserve(size);
    for (std::string_view view : views) out.append(view);
    return out;
}

}  // namespace engine
