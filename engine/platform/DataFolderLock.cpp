#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : file_(folder / "kestova.lock") {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    // flock, not fcntl: two locks taken in one process exclude each other too, and a killed game's lock
    // ends with it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        // The id only helps the message of a refused second game.
        const bool written = ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) > 0;
        (void)written;
        return;
    }
    if (errno != EWOULDBLOCK) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    inUse_ = true;
    char text[32] = {};
    const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
    if (n > 0) std::from_chars(text, text + n, otherPid_);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
