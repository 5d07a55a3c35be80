#include "board/model/ContentAssets.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numeric>
#include <string_view>
#include <system_error>
#include <utility>

#include "board/model/SupportConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

namespace kestova {
namespace fs = std::filesystem;

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

std::string ErrnoText() {
    return std::error_code(errno, std::generic_category()).message();
}

// Hands `visit` the path and listed type of each entry of `folder`, "." and ".." left out; false, with
// errno saying why, when the folder cannot be listed.
template <class Visit>
bool ListFolder(const std::string& folder, Visit visit) {
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + '/';
        path += name;
        visit(std::move(path), entry->d_type);
    }
    return true;
}

// What `path` is once links are followed, as a stat mode; 0 when it cannot be asked.
mode_t FollowedMode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// The walk reads each folder's listing once and asks the disk about an entry only when the listing
// does not say what it is: a content tree of a thousand files is indexed on every start.
class BundleWalk {
public:
    BundleWalk(std::vector<ContentAssets::File>& files, std::size_t rootLength)
        : files_(files), rootLength_(rootLength) {}

    // Folders are entered where they are, never through a link, so a link cannot loop the walk;
    // linked files are read like plain ones.
    void Folder(const std::string& path) {
        const bool listed = ListFolder(path, [this](std::string child, unsigned char type) {
            if (type == DT_UNKNOWN) {
                struct stat info {};
                if (::lstat(child.c_str(), &info) != 0) return;
                type = S_ISDIR(info.st_mode)   ? DT_DIR
                       : S_ISLNK(info.st_mode) ? DT_LNK
                       : S_ISREG(info.st_mode) ? DT_REG
                                               : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                Folder(child);
            } else if (type == DT_REG || (type == DT_LNK && S_ISREG(FollowedMode(child)))) {
                // The name is the path past the bundle's own and its separator, lower case.
                std::string asset = ToLowerAscii(std::string_view(child).substr(rootLength_ + 1));
                files_.push_back({std::move(asset), std::move(child)});
            }
        });
        if (!listed) {
            const std::string why = ErrnoText();
            engine::LogError("Cannot list " + path + ": " + why);
        }
    }

private:
    std::vector<ContentAssets::File>& files_;
    std::size_t rootLength_;
};

}  // namespace

ContentAssets::ContentAssets(const fs::path& contentDir) {
    const std::string bundles = (contentDir / "bundles").string();
    const bool listed = ListFolder(bundles, [this](const std::string& bundle, unsigned char type) {
        // A bundle may be a link to a folder elsewhere.
        if (type != DT_DIR && !S_ISDIR(FollowedMode(bundle))) return;
        BundleWalk(files_, bundle.size()).Folder(bundle);
    });
    if (!listed) {
        const std::string why = ErrnoText();
        engine::LogError("Cannot list the bundles under " + bundles + ": " + why);
        return;
    }
    // Sorted in walk order within a name, so the bundle walked first keeps a name two bundles hold.
    // Their places are sorted rather than the entries, each moved once into its sorted place.
    std::vector<std::uint32_t> order(files_.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        const int named = files_[a].name.compare(files_[b].name);
        return named < 0 || (named == 0 && a < b);
    });
    std::vector<File> sorted;
    sorted.reserve(files_.size());
    for (const std::uint32_t at : order) {
        File& file = files_[at];
        if (!sorted.empty() && file.name == sorted.back().name) {
            engine::LogError("Asset \"" + file.name + "\" is in two bundles; keeping " + sorted.back().path);
            continue;
        }
        sorted.push_back(std::move(file));
    }
    files_ = std::move(sorted);
}

std::optional<std::string> ContentAssets::FindText(std::string_view loaderName) const {
    std::string name = ToLowerAscii(loaderName);
    auto slash = name.find_last_of('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".prefab";
    auto it =
        std::lower_bound(files_.begin(), files_.end(), name,
                         [](const File& file, const std::string& wanted) { return file.name < wanted; });
    if (it == files_.end() || it->name != name) return std::nullopt;
    std::ifstream in(it->path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in blocks straight into the text: no copy through a string stream.
    std::string text;
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, std::size_t(in.gcount()));
    return text;
}

std::vector<std::string> ContentAssets::NamesUnder(std::string_view prefix) const {
    std::vector<std::string> names;
    auto it = std::lower_bound(files_.begin(), files_.end(), prefix,
                               [](const File& file, std::string_view wanted) { return file.name < wanted; });
    for (; it != files_.end() && it->name.starts_with(prefix); ++it) names.push_back(it->name);
    return names;
}

fs::path ContentAssets::DefaultContentDir() {
    return engine::Folders::DefaultShippedAssetPath();
}

}  // namespace kestova
