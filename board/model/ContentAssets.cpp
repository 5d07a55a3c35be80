#include "board/model/ContentAssets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "board/model/SupportConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

namespace kestova {
namespace fs = std::filesystem;

ContentAssets::ContentAssets(const fs::path& contentDir) {
    std::error_code ec;
    fs::path bundles = contentDir / "bundles";
    for (const auto& bundle : fs::directory_iterator(bundles, ec)) {
        if (!bundle.is_directory()) continue;
        const std::size_t rootLength = bundle.path().generic_string().size();
        for (const auto& entry : fs::recursive_directory_iterator(bundle.path(), ec)) {
            if (!entry.is_regular_file()) continue;
            // The walk spells each entry as the bundle's path, a separator and the rest, so the name is
            // that rest, cut off without asking the disk or comparing path elements.
            const std::string path = entry.path().generic_string();
            std::string name = ToLowerAscii(std::string_view(path).substr(rootLength + 1));
            auto [it, fresh] = files_.emplace(name, entry.path());
            if (!fresh)
                engine::LogError("Asset \"" + name + "\" is in two bundles; keeping " + it->second.string());
        }
    }
    if (ec) engine::LogError("Cannot list the bundles under " + bundles.string() + ": " + ec.message());
}

std::optional<std::string> ContentAssets::FindText(std::string_view loaderName) const {
    std::string name = ToLowerAscii(loaderName);
    auto slash = name.find_last_of('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".prefab";
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    std::ifstream in(it->second, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ContentAssets::NamesUnder(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const auto& [name, path] : files_) {
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

fs::path ContentAssets::DefaultContentDir() {
    return engine::Folders::DefaultShippedAssetPath();
}

}  // namespace kestova
