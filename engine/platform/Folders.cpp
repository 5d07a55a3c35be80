/*
 * Decides where the game reads and writes its files. Construction picks three root folders from
 * environment variables, the program's location or build-time defaults; the command line or the
 * setters can replace them afterwards. The In... methods resolve a relative name against the root
 * held at the time of the call, so changing a root affects later lookups but not paths already
 * handed out.
 */
#include "engine/platform/Folders.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/SafePath.h"

#ifndef KESTOVA_BUILD_CONTENT_DIR
#define KESTOVA_BUILD_CONTENT_DIR "content"
#endif
#ifndef KESTOVA_BUILD_BUNDLE_DIR
#define KESTOVA_BUILD_BUNDLE_DIR "bundles"
#endif

namespace engine {
namespace {

std::unique_ptr<Folders>& InstanceSlot() {
    static std::unique_ptr<Folders> instance;
    return instance;
}

// Treats a variable set to nothing like an unset one, so an empty value falls through to the next
// choice.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

Folders::Folders()
    : persistentDataPath_(DefaultPersistentDataPath()),
      shippedAssetPath_(DefaultShippedAssetPath()),
      shippedBundlePath_(DefaultShippedBundlePath()) {}

Folders& Folders::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<Folders>();
    return *slot;
}

void Folders::ResetForTests() {
    // The next Instance() call builds a new object and reads the environment again; references
    // from before the reset are no longer valid.
    InstanceSlot().reset();
}

std::filesystem::path Folders::DefaultPersistentDataPath() {
    if (const char* dir = NonEmptyEnv("KESTOVA_DATA_DIR")) return dir;
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "kestova";
    if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / ".local/share/kestova";
    // With no usable variable, the result depends on the directory the program was started from.
    return std::filesystem::current_path() / "kestova-data";
}

std::filesystem::path Folders::DefaultShippedAssetPath() {
    if (const char* dir = NonEmptyEnv("KESTOVA_CONTENT_DIR")) return dir;
    if (auto beside = ContentBesideProgram(ProgramDir()); !beside.empty()) return beside;
    return KESTOVA_BUILD_CONTENT_DIR;
}

std::filesystem::path Folders::ContentBesideProgram(const std::filesystem::path& programDir) {
    if (programDir.empty()) return {};
    for (const char* relative : {"content", "../share/kestova/content", "../content", "../../content"}) {
        std::error_code ec;
        // Normalising removes the ".." steps: from "/opt/k/bin" the second entry becomes
        // "/opt/k/share/kestova/content". The first match in list order wins.
        const auto candidate = (programDir / relative).lexically_normal();
        // The error_code form reports a missing or unreadable folder as false where the other
        // overload could throw.
        if (std::filesystem::is_directory(candidate / "bundles", ec)) return candidate;
    }
    return {};
}

std::filesystem::path Folders::ProgramDir() {
    std::error_code ec;
    // On Linux this link names the running executable, whatever the current directory or argv[0]
    // says.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

std::filesystem::path Folders::DefaultShippedBundlePath() {
    if (const char* dir = NonEmptyEnv("KESTOVA_BUNDLE_DIR")) return dir;
    return KESTOVA_BUILD_BUNDLE_DIR;
}

void Folders::ConfigureFromCommandLine(int argc, const char* const* argv) {
    const std::string_view flag = "--data-dir";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // The size test guards the index. In "--data-dir=/tmp/a" the "=" sits at index 10 and the
        // path starts at 11; "--data-dirs" matches neither form.
        if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=') {
            persistentDataPath_ = std::string(arg.substr(flag.size() + 1));
        } else if (arg == flag && i + 1 < argc) {
            // The increment consumes the value so it is not parsed as a flag. A flag in last place
            // is ignored, and a later flag overrides an earlier one.
            persistentDataPath_ = argv[++i];
        }
    }
}

std::optional<std::filesystem::path> Folders::InPersistentData(std::string_view relative) const {
    return SafeJoin(persistentDataPath_, relative, "data file name");
}

std::optional<std::filesystem::path> Folders::InShippedAssets(std::string_view relative) const {
    return SafeJoin(shippedAssetPath_, relative, "asset file name");
}

std::optional<std::filesystem::path> Folders::InShippedBundles(std::string_view relative) const {
    return SafeJoin(shippedBundlePath_, relative, "bundle file name");
}

}  // namespace engine
