// What the game settles before its first screen: the content it shows, a data folder of its own, and the
// saved game's store on that folder.
#pragma once

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "engine/platform/DataFolderLock.h"

namespace kestova::app {

// Exit codes of the kestova executable.
inline constexpr int kExitFailed = 1;            // the run could not do what was asked
inline constexpr int kExitBadArguments = 2;      // the command line is wrong
inline constexpr int kExitDataFolderInUse = 3;   // another game or program holds the saved game

// Finds the content folder (--content, else the one that goes with the program) and points every reader at
// it. Empty when found, else what to tell the player.
std::string SettleContentFolder(AppOptions& options);

struct SavedGameStart {
    std::unique_ptr<engine::DataFolderLock> folderLock;  // held for the whole run
    int exitCode = 0;                                     // non-zero: stop with it
    std::string message;                                  // why, for the player
};

// Takes the persistent data folder for this run and installs the saved game's store on it, before anything
// reads the saved game. Refused while another game or program holds the folder or its store.
SavedGameStart InstallSavedGame();

}  // namespace kestova::app
