/*
 * Batches database writes so that many share one commit and one disk sync. Jobs collect in
 * waiting_; the write thread takes the whole list, runs it in one transaction and passes it
 * through unsynced_ to the sync thread, which syncs the log and then calls each done. lock_ guards
 * both lists and their stop flags, but is released while a batch is written, synced or answered. A
 * third thread checkpoints over its own connection, woken through frames_ under checkpointLock_.
 */
#include "server/GroupCommit.h"

#include <pthread.h>

#include <cstdio>
#include <exception>

#include "protocol/ServerError.h"
#include "server/Database.h"

namespace kestova::server {

using Zandrell::ProtoData::ServerError;

namespace {

// Log frames (pages) before a checkpoint is asked for, and before a commit has to run one itself.
constexpr int kCheckpointFrames = 1000;
constexpr int kHardLimitFrames = 50'000;

}  // namespace

GroupCommit::GroupCommit(Database& db, std::mutex& writer)
    : db_(db), writer_(writer), checkpointer_(std::make_unique<Database>(db.file(), Database::LogKeeper{})) {
    // The hook only records the length and signals, so a commit does not wait for the checkpoint:
    // 999 frames return at once, 1000 wake the thread.
    db_.HandCheckpointsTo(
        [this](int frames) {
            if (frames < kCheckpointFrames) return;
            std::lock_guard guard(checkpointLock_);
            frames_ = frames;
            checkpointWake_.notify_one();
        },
        kHardLimitFrames);
    checkpoints_ = std::thread([this] { Checkpoints(); });
    writes_ = std::thread([this] { WriteGroups(); });
    syncs_ = std::thread([this] { SyncGroups(); });
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        writeWake_.notify_one();
    }
    // The write thread drains waiting_ before it ends. Setting writesDone_ before this join could
    // let the sync thread leave while a last group is still being written.
    writes_.join();
    {
        std::lock_guard guard(lock_);
        writesDone_ = true;
        syncWake_.notify_one();
    }
    syncs_.join();
    {
        std::lock_guard guard(checkpointLock_);
        checkpointsStop_ = true;
        checkpointWake_.notify_one();
    }
    checkpoints_.join();
    // The installed hook captures this, so it must be replaced before the members go.
    db_.HandCheckpointsTo({}, kCheckpointFrames);
}

void GroupCommit::Checkpoints() {
    std::unique_lock guard(checkpointLock_);
    for (;;) {
        checkpointWake_.wait(guard, [&] { return checkpointsStop_ || frames_ > 0; });
        if (checkpointsStop_) return;
        // Cleared before the checkpoint runs, so growth reported meanwhile starts another round.
        frames_ = 0;
        guard.unlock();
        try {
            checkpointer_->Checkpoint();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestova-backend: checkpoint failed: %s\n", error.what());
        }
        guard.lock();
    }
}

void GroupCommit::Submit(Write write, Done done) {
    {
        std::lock_guard guard(lock_);
        waiting_.push_back({std::move(write), std::move(done)});
    }
    writeWake_.notify_one();
}

// Must not be called from a Write or a Done, which would wait for its own thread, nor with the
// writer's lock held, which Commit needs.
std::int32_t GroupCommit::Run(Write write) {
    std::mutex lock;
    std::condition_variable wake;
    std::int32_t result = 0;
    bool done = false;
    Submit(std::move(write), [&](std::int32_t code) {
        std::lock_guard guard(lock);
        result = code;
        done = true;
        // Notified under the lock: otherwise the waiter could see done, return and destroy wake
        // first.
        wake.notify_one();
    });
    std::unique_lock guard(lock);
    wake.wait(guard, [&] { return done; });
    return result;
}

// Everything that waits is one group; the next group forms while this one is written.
void GroupCommit::WriteGroups() {
    pthread_setname_np(pthread_self(), "group-write");
    std::vector<Job> batch;
    std::unique_lock guard(lock_);
    for (;;) {
        writeWake_.wait(guard, [&] { return stopping_ || !waiting_.empty(); });
        // Empty here means stopping; jobs still waiting are written first.
        if (waiting_.empty()) return;
        batch.swap(waiting_);
        guard.unlock();
        if (!Commit(batch))
            for (Job& job : batch)
                if (job.code == ServerError::None || job.code == 0) job.code = ServerError::InternalError;
        guard.lock();
        for (Job& job : batch) unsynced_.push_back(std::move(job));
        // Emptied, or the next swap would put these jobs back into waiting_.
        batch.clear();
        syncWake_.notify_one();
    }
}

// One sync covers every group committed before it; only then is any of them answered. The answers
// leave from here: a hand-off to another thread would put one more wake-up between the disk and every
// client, and resuming a connection only signals the thread that serves it.
void GroupCommit::SyncGroups() {
    pthread_setname_np(pthread_self(), "group-sync");
    std::vector<Job> batch;
    std::unique_lock guard(lock_);
    for (;;) {
        syncWake_.wait(guard, [&] { return writesDone_ || !unsynced_.empty(); });
        if (unsynced_.empty()) return;
        batch.swap(unsynced_);
        guard.unlock();
        bool synced = true;
        try {
            db_.SyncLog();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestova-backend: a group of %zu writes is not on the disk: %s\n",
                         batch.size(), error.what());
            synced = false;
        }
        for (Job& job : batch) {
            // The commit is not undone here; only its durability is in doubt.
            if (!synced && job.code == ServerError::None) job.code = ServerError::InternalError;
            try {
                job.done(job.code);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestova-backend: a grouped write was not answered: %s\n", error.what());
            }
        }
        batch.clear();
        guard.lock();
    }
}

bool GroupCommit::Commit(std::vector<Job>& batch) {
    std::lock_guard writer(writer_);
    try {
        Database::Transaction transaction(db_);
        for (Job& job : batch) {
            db_.Prepare("SAVEPOINT one_write").Run();
            try {
                job.code = job.write(db_);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestova-backend: a grouped write failed: %s\n", error.what());
                job.code = ServerError::InternalError;
            }
            // ROLLBACK TO undoes this write but leaves the savepoint open; the RELEASE below
            // closes it in both cases, so the name can serve the next job.
            if (job.code != ServerError::None) db_.Prepare("ROLLBACK TO one_write").Run();
            db_.Prepare("RELEASE one_write").Run();
        }
        // Leaving the sync to the other thread frees the writer's lock sooner.
        transaction.CommitUnsynced();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestova-backend: a group of %zu writes did not commit: %s\n", batch.size(),
                     error.what());
        return false;
    }
}

}  // namespace kestova::server
