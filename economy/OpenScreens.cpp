/*
 * Lists live screens by kind through handles; Join skips one already listed, and Find drops
 * destroyed ones, then returns the earliest joined.
 */
#include "economy/OpenScreens.h"

#include <algorithm>

namespace kestova {

void OpenScreens::Join(ScreenKind kind, BaseScene& scene) {
    auto& list = screens_[kind];
    if (std::none_of(list.begin(), list.end(), [&](const auto& h) { return h.get() == &scene; }))
        list.emplace_back(&scene);
}

BaseScene* OpenScreens::Find(ScreenKind kind) {
    auto& list = screens_[kind];
    std::erase_if(list, [](const auto& h) { return !h; });
    return list.empty() ? nullptr : list.front().get();
}

}  // namespace kestova
