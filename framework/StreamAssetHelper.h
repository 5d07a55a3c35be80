// Knows which bundle files ship inside the game, from the built-in lists "builds_files_both" and
// "builds_local".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/SingletonClass.h"

namespace kestova {

class StreamAssetHelper : public SingletonClass<StreamAssetHelper> {
public:
    std::vector<std::string> builds_files_both;
    std::vector<std::string> builds_local;

    StreamAssetHelper();

    // Shipped and never refreshed by download.
    bool IsAtLocal(std::string_view fileName) const;
    // Shipped and refreshable; the manifest bundle always ships.
    bool IsAtBoth(std::string_view fileName) const;
    bool IsAtStreamAsset(std::string_view fileName) const {
        return IsAtBoth(fileName) || IsAtLocal(fileName);
    }

    // One entry per line, trimmed, empty lines kept.
    static std::vector<std::string> SplitList(std::string_view text);
};

// The longest common folder of asset names; "" when they share none. Needs at least one name.
class AssetBundleExtensions {
public:
    static std::string GetRootPath(const std::vector<std::string>& assetNames);
};

}  // namespace kestova
