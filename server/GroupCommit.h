// Writes that arrive together share one transaction: one commit for the group, each write answered once
// that commit is on the disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestova::server {

class Database;

class GroupCommit {
public:
    // A write's result code; anything but ServerError::None undoes that write alone.
    using Write = std::function<std::int32_t(Database&)>;

    // writer guards db against every other writer of the file. The log's checkpoints run on a thread of
    // this object's own, off the commit path.
    GroupCommit(Database& db, std::mutex& writer);
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Blocks until the transaction holding the write is on the disk (or failed: InternalError).
    std::int32_t Run(Write write);

private:
    // Each waiting write sleeps on its own signal: waking all of them at every commit costs more than
    // the commit.
    struct Job {
        Write* write = nullptr;
        std::int32_t code = 0;
        bool done = false;
        std::condition_variable wake;
    };
    // Writes and commits the group under the writer's lock; false when the commit failed.
    bool Commit(const std::vector<Job*>& batch);
    void Checkpoints();

    Database& db_;
    std::mutex& writer_;
    std::mutex lock_;
    std::vector<Job*> waiting_;
    bool leading_ = false;

    std::unique_ptr<Database> checkpointer_;
    std::mutex checkpointLock_;
    std::condition_variable checkpointWake_;
    int frames_ = 0;
    bool stopping_ = false;
    std::thread checkpoints_;
};

}  // namespace kestova::server
