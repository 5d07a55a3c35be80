// Writes that arrive together share one transaction: one commit for the group, each write answered once
// that commit is on the file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace kestova::server {

class Database;

class GroupCommit {
public:
    // A write's result code; anything but ServerError::None undoes that write alone.
    using Write = std::function<std::int32_t(Database&)>;

    // writer guards db against every other writer of the file.
    GroupCommit(Database& db, std::mutex& writer) : db_(db), writer_(writer) {}

    // Blocks until the transaction holding the write has committed (or failed: InternalError).
    std::int32_t Run(Write write);

private:
    struct Job {
        Write* write = nullptr;
        std::int32_t code = 0;
        bool done = false;
    };
    void Commit(const std::vector<Job*>& batch);

    Database& db_;
    std::mutex& writer_;
    std::mutex lock_;
    std::condition_variable settled_;
    std::vector<Job*> waiting_;
    bool leading_ = false;
};

}  // namespace kestova::server
