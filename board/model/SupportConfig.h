// Which level modes and which cell, piece and overlay names this client can play.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kestova {

class SupportConfig {
public:
    // Loader name of the shipped asset.
    static constexpr std::string_view kAssetName = "SupportConfig.asset";

    std::vector<std::string> modes;
    std::vector<std::string> prefabs;

    // Reads the asset's JSON; a broken asset is a logged error naming `assetName` and gives none.
    static std::optional<SupportConfig> FromJson(std::string_view text, std::string_view assetName);

    bool HasMode(std::string_view mode) const;
    // `prefabs` reduced to file names without extension, lower-cased.
    std::unordered_set<std::string> SupportedNames() const;
    // Whether a level name passes the gate against `supported` (see SupportedNames).
    static bool NamePasses(std::string_view name, const std::unordered_set<std::string>& supported);
};

std::string ToLowerAscii(std::string_view text);
// "Grids/NormalGrid.prefab" gives "NormalGrid".
std::string FileNameWithoutExtension(std::string_view path);

}  // namespace kestova
