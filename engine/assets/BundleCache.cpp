#include "engine/assets/BundleCache.h"

#include <fstream>
#include <random>
#include <system_error>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "engine/platform/FileBytes.h"
#include "engine/platform/Folders.h"
#include "engine/platform/SafePath.h"

namespace engine {
namespace {

// Written beside under a name of its own, then renamed: two games starting at once never read half a file.
void Keep(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temporary = file;
    temporary += ".tmp" + std::to_string(std::random_device{}());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            LogWarning("Cannot keep the packed bundle " + file.string() + ": the next start packs it again");
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        LogWarning("Cannot keep the packed bundle " + file.string() + ": " + ec.message());
        std::filesystem::remove(temporary, ec);
    }
}

void DropOlderPacks(const std::filesystem::path& dir, const std::string& name,
                    const std::filesystem::path& kept) {
    std::error_code ec;
    const std::string prefix = name + ".";
    for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = item.path().filename().string();
        if (item.path() != kept && file.starts_with(prefix)) std::filesystem::remove(item.path(), ec);
    }
}

}  // namespace

std::unique_ptr<AssetBundle> PackCached(const std::filesystem::path& dir, const std::string& name,
                                        std::vector<BundleEntry> entries) {
    auto contents = MakeBundleContents(name, std::move(entries));
    if (!contents) return nullptr;
    const bool cacheable = !dir.empty() && IsSafeRelativePath(name) && name.find('/') == std::string::npos;
    const std::filesystem::path file =
        cacheable ? dir / (name + "." + contents->hash) : std::filesystem::path();
    // A pack never holds more than its sources and the archive's own records; a larger file is not read.
    std::uintmax_t bound = 1u << 20;
    for (const BundleEntry& entry : contents->entries)
        bound += entry.bytes.size() + 4 * entry.name.size() + 1024;
    std::error_code ec;
    if (cacheable && std::filesystem::is_regular_file(file, ec)) {
        // The read checks every entry, and that they are the sources under their hash and name.
        auto cached = std::filesystem::file_size(file, ec) <= bound
                          ? ReadBundle(ReadFileBytes(file), file.string(), &*contents)
                          : std::nullopt;
        if (cached && cached->name == name) return std::make_unique<AssetBundle>(std::move(*cached));
        LogError("The packed bundle " + file.string() + " is damaged or out of date: packing it again");
        std::filesystem::remove(file, ec);
    }
    if (cacheable) {
        if (auto bytes = WriteBundle(*contents)) {
            Keep(file, *bytes);
            DropOlderPacks(dir, name, file);
        }
    }
    // What was just packed is the sources themselves: no need to read it back.
    return std::make_unique<AssetBundle>(std::move(*contents));
}

bool LoadSourceFolder(const std::filesystem::path& folder, const std::string& name) {
    auto entries = CollectBundleEntries(folder);
    if (!entries) {
        LogError("No bundle sources under " + folder.string());
        return false;
    }
    // Kept with the saved game, so a later start on the same data folder reads it without packing.
    const auto& data = Folders::Instance().persistentDataPath();
    auto packed = PackCached(data.empty() ? data : data / "bundle-cache", name, std::move(*entries));
    if (!AssetBundles::Instance().Register(std::move(packed))) {
        LogError("Cannot load " + name + " from " + folder.string());
        return false;
    }
    return true;
}

}  // namespace engine
