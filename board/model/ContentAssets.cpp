#include "board/model/ContentAssets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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
        for (const auto& entry : fs::recursive_directory_iterator(bundle.path(), ec)) {
            if (!entry.is_regular_file()) continue;
            // The entry lies under the bundle as listed, so a lexical path is exact and asks no disk.
            std::string name = ToLowerAscii(entry.path().lexically_relative(bundle.path()).generic_string());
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
