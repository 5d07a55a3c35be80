// Keeps one game at a time on a data folder: two games writing one saved game would undo each other's
// progress.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    // Tries once, never waits: an advisory lock on "kestova.lock" in `folder`, held until destruction.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another process holds the folder; otherPid() names it when it wrote its id (0 otherwise).
    bool inUse() const { return inUse_; }
    long otherPid() const { return otherPid_; }
    // This process holds the folder. Neither this nor inUse() when the lock file cannot be made (a
    // folder that cannot be written, where nothing is saved anyway).
    bool held() const { return fd_ >= 0 && !inUse_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool inUse_ = false;
    long otherPid_ = 0;
};

}  // namespace engine
