// Opening a bundle from its archive bytes: apart from the lookups, so code that only reads loaded bundles
// does not bring in the archive reader.
#include "engine/assets/AssetBundle.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<AssetBundle> AssetBundle::FromMemory(std::vector<uint8_t> bytes, std::string_view origin) {
    auto contents = ReadBundle(std::move(bytes), origin);
    if (!contents) return nullptr;
    return std::make_unique<AssetBundle>(std::move(*contents));
}

std::unique_ptr<AssetBundle> AssetBundle::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogError("Cannot open bundle file " + file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(bytes), file.string());
}

}  // namespace engine
