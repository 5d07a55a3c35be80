// The game's folders: the persistent data folder it writes and the shipped asset folder it reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class Folders {
public:
    Folders();

    // The one instance; tests reset it to point at their own temporary folders.
    static Folders& Instance();
    static void ResetForTests();

    // Persistent data: "--data-dir=<path>" or "--data-dir <path>" on the command line wins, then
    // $KESTOVA_DATA_DIR, then $XDG_DATA_HOME/kestova, then $HOME/.local/share/kestova.
    void ConfigureFromCommandLine(int argc, const char* const* argv);
    static std::filesystem::path DefaultPersistentDataPath();
    // Shipped assets: $KESTOVA_CONTENT_DIR, else the content beside the program, else the build's content
    // folder (which may not exist where the program was copied to).
    static std::filesystem::path DefaultShippedAssetPath();
    // The game content that goes with a program in `programDir`: "content" beside it, the install layout's
    // "../share/kestova/content", or the source tree's "content" above a build folder. A folder counts when it
    // holds "bundles". Empty when there is none.
    static std::filesystem::path ContentBesideProgram(const std::filesystem::path& programDir);
    // The folder of the running program; empty when the system does not say.
    static std::filesystem::path ProgramDir();
    // Shipped bundles, as the packer writes them ("<folder>/Android/common.assetbundle"):
    // $KESTOVA_BUNDLE_DIR, else "bundles" in the build folder.
    static std::filesystem::path DefaultShippedBundlePath();

    const std::filesystem::path& persistentDataPath() const { return persistentDataPath_; }
    void SetPersistentDataPath(std::filesystem::path path) { persistentDataPath_ = std::move(path); }
    const std::filesystem::path& shippedAssetPath() const { return shippedAssetPath_; }
    void SetShippedAssetPath(std::filesystem::path path) { shippedAssetPath_ = std::move(path); }

    const std::filesystem::path& shippedBundlePath() const { return shippedBundlePath_; }
    void SetShippedBundlePath(std::filesystem::path path) { shippedBundlePath_ = std::move(path); }

    // A name from outside resolved inside one of the folders; nothing (and a logged error) when it escapes.
    std::optional<std::filesystem::path> InPersistentData(std::string_view relative) const;
    std::optional<std::filesystem::path> InShippedAssets(std::string_view relative) const;
    std::optional<std::filesystem::path> InShippedBundles(std::string_view relative) const;

private:
    std::filesystem::path persistentDataPath_;
    std::filesystem::path shippedAssetPath_;
    std::filesystem::path shippedBundlePath_;
};

}  // namespace engine
