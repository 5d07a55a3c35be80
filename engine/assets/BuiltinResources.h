// The built-in resources: files of the shipped asset folder, loaded by path without extension ("Icons/star").
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
    std::optional<std::filesystem::path> Locate(std::string_view path) const;

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;
};

}  // namespace engine
