/*
 * Settles where content is read from and whether this run may use the saved game. Trouble comes
 * back to the caller as text for the player: SettleContentFolder returns it directly,
 * InstallSavedGame pairs it with an exit code. InstallSavedGame reads the data folder's path when
 * called, so a different folder has to be chosen before that.
 */
#include "app/ProcessStart.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/platform/Folders.h"
#include "engine/platform/KeyValueStore.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"

namespace kestova::app {

std::string SettleContentFolder(AppOptions& options) {
    const bool named = !options.contentDir.empty();
    const std::filesystem::path folder =
        named ? std::filesystem::absolute(options.contentDir) : engine::Folders::DefaultShippedAssetPath();
    std::error_code ec;
    // With an error code passed in, a missing or unreadable path gives false instead of an
    // exception and ends in a message below.
    if (!std::filesystem::is_directory(folder / "bundles", ec)) {
        if (named) return "--content " + options.contentDir + " holds no game content (no bundles folder in it)";
        return "No game content found beside the program in " + engine::Folders::ProgramDir().string() +
               ": name its folder with --content DIR";
    }
    // Written back so that later readers of the options get the folder actually found, even when
    // none was named.
    options.contentDir = folder.string();
    engine::Folders::Instance().SetShippedAssetPath(folder);
    // Screens that find the content on their own read it from here.
    setenv("KESTOVA_CONTENT_DIR", folder.c_str(), 1);
    return {};
}

SavedGameStart InstallSavedGame() {
    SavedGameStart start;
    const auto folder = engine::Folders::Instance().persistentDataPath();
    // The folder is locked before the store in it is opened, so a second game is turned away
    // without touching the file.
    start.folderLock = std::make_unique<engine::DataFolderLock>(folder);
    if (start.folderLock->inUse()) {
        const long pid = start.folderLock->otherPid();
        start.exitCode = kExitDataFolderInUse;
        start.message = "Another Kestova game" + (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                        " is using the data folder " + folder.string() +
                        ": close it first, or give this game its own --data-dir DIR";
        start.folderLock.reset();
        return start;
    }
    auto store = std::make_unique<PlatformKeyValueStore>(engine::KeyValueStore::DefaultFile());
    // A separate check, since a program can hold the file without holding the folder lock.
    if (store->platform().state() == engine::StoreState::Busy) {
        start.exitCode = kExitDataFolderInUse;
        start.message = "The saved game " + store->platform().file().string() +
                        " is locked by another program: close it and start the game again";
        start.folderLock.reset();
        return start;
    }
    // Reached only with both the folder and the store obtained; ownership of the store passes on
    // here.
    PlayerPrefsHelper::SetStore(std::move(store));
    return start;
}

}  // namespace kestova::app
