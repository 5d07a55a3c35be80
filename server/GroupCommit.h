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
    // A write's result code; anything but ServerError::None undoes that write alone. It runs on a thread
    // of this object's own, after the call that handed it in has returned: it owns what it uses.
    using Write = std::function<std::int32_t(Database&)>;
    // Hears the write's code once its transaction is on the disk (InternalError when it is not), on the
    // thread that synced it, before the next sync: it must return at once.
    using Done = std::function<void(std::int32_t code)>;

    // writer guards db against every other writer of the file. Groups are written on one thread of this
    // object's own and synced and answered on another, so the next group writes while the last one waits
    // for the disk; the log's checkpoints run on a third, off the commit path.
    GroupCommit(Database& db, std::mutex& writer);
    // Every write handed in is committed and its done called first.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Hands the write in and returns at once.
    void Submit(Write write, Done done);
    // Blocks until the transaction holding the write is on the disk (or failed: InternalError).
    std::int32_t Run(Write write);

private:
    struct Job {
        Write write;
        Done done;
        std::int32_t code = 0;
    };
    void WriteGroups();
    void SyncGroups();
    // Writes and commits the group under the writer's lock; false when the commit failed.
    bool Commit(std::vector<Job>& batch);
    void Checkpoints();

    Database& db_;
    std::mutex& writer_;

    std::mutex lock_;
    std::condition_variable writeWake_;
    std::condition_variable syncWake_;
    std::vector<Job> waiting_;   // handed in, not written yet
    std::vector<Job> unsynced_;  // committed (or failed), waiting for the disk
    bool stopping_ = false;
    bool writesDone_ = false;
    std::thread writes_;
    std::thread syncs_;

    std::unique_ptr<Database> checkpointer_;
    std::mutex checkpointLock_;
    std::condition_variable checkpointWake_;
    int frames_ = 0;
    bool checkpointsStop_ = false;
    std::thread checkpoints_;
};

}  // namespace kestova::server
