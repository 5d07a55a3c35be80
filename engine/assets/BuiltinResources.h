// The built-in resources: files of the shipped asset folder, loaded by path without extension ("Icons/star").
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/Assets.h"

namespace engine {

class BuiltinResources {
public:
    explicit BuiltinResources(std::filesystem::path root);

    // The file "<root>/<path>.<extension>" of a known asset kind; a wrong type gives nothing.
    // Repeated loads return the same object.
    template <typename T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAny(path));
    }
    std::shared_ptr<Asset> LoadAny(std::string_view path);
    bool Exists(std::string_view path) const;
    const std::filesystem::path& root() const { return root_; }

private:
    // The files of a known kind in one folder, as (stem, path) in path order. A missing asset is asked
    // for again and again (a config a headless run lacks), and reading the folder each time is costly.
    // Kept while the folder's modification time holds and it had stood a while when it was read,
    // so that a change within the same clock tick cannot go unnoticed.
    struct Listing {
        std::filesystem::file_time_type modified;
        bool settled = false;
        std::vector<std::pair<std::string, std::filesystem::path>> files;
    };
    std::optional<std::filesystem::path> Locate(std::string_view path) const;
    // Null when the folder cannot be read.
    const Listing* FilesIn(const std::filesystem::path& folder) const;

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;
    mutable std::map<std::string, Listing, std::less<>> listings_;
};

}  // namespace engine
