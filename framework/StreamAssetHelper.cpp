/*
 * Loads two built-in name lists at construction and answers whether a bundle file name is on them,
 * comparing names through FileHelper. Each list text is cut into trimmed lines, and a list that
 * fails to load is logged and counts as empty. A separate helper derives a folder from asset names
 * by shortening the first name's folder until each name starts with it as text.
 */
#include "framework/StreamAssetHelper.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/FileHelper.h"
#include "framework/LoaderHelper.h"
#include "framework/PlatformHelper.h"

namespace kestova {

namespace {

std::vector<std::string> ReadList(const char* name) {
    auto text = LoaderHelper::Get().resources().Load<engine::TextAsset>(name);
    if (!text) {
        // Without the list no shipped bundle is known; bundles then come from the data folder only.
        engine::LogError(std::string("Built-in list '") + name + "' is missing");
        return {};
    }
    return StreamAssetHelper::SplitList(text->text());
}

bool Lists(const std::vector<std::string>& list, std::string_view fileName) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& entry) { return FileHelper::IsSameFile(entry, fileName); });
}

}  // namespace

StreamAssetHelper::StreamAssetHelper()
    : builds_files_both(ReadList("builds_files_both")), builds_local(ReadList("builds_local")) {}

// Text without a newline gives one entry, even when it is empty, and a final newline adds an empty
// entry: "a\r\n" gives "a" and "".
std::vector<std::string> StreamAssetHelper::SplitList(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        const auto first = piece.find_first_not_of(" \t\r\f\v");
        const auto last = piece.find_last_not_of(" \t\r\f\v");
        // A line of only white space has no first character, so it must become an empty entry
        // before npos can reach the length arithmetic.
        out.emplace_back(first == piece.npos ? std::string_view() : piece.substr(first, last - first + 1));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

bool StreamAssetHelper::IsAtLocal(std::string_view fileName) const {
    return Lists(builds_local, fileName);
}

// The bundle named after the root path is tested apart from the list, so it counts as shipped even
// when the list is missing.
bool StreamAssetHelper::IsAtBoth(std::string_view fileName) const {
    return FileHelper::IsSameFile(PlatformHelper::GetRootPath() + ".assetbundle", fileName) ||
           Lists(builds_files_both, fileName);
}

std::string AssetBundleExtensions::GetRootPath(const std::vector<std::string>& assetNames) {
    auto folderOf = [](std::string name) {
        std::replace(name.begin(), name.end(), '\\', '/');
        const auto slash = name.find_last_of('/');
        return slash == std::string::npos ? std::string() : name.substr(0, slash);
    };
    if (assetNames.empty()) return {};
    // The first name's folder is the longest possible answer, so the loop only has to shorten it:
    // "a/b/x" and "a/c/y" go from "a/b" to "a".
    std::string root = folderOf(assetNames.front());
    for (const auto& name : assetNames)
        while (!root.empty() && !name.starts_with(root)) root = folderOf(root);
    return root;
}

}  // namespace kestova
